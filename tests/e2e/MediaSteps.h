// The USB media steps of a person's session on a treadmill console (large
// screen), for every session that needs them: a USB drive made on the host
// with ffmpeg, inserted with `velmora-sim usb insert`, browsed and played in
// the workout page's media pane by touch.
//
// By hand, on the workout page of a running workout:
//   velmora-sim touch tap 998 77            (the media tab)
//   velmora-sim touch tap 782 314           (USB: "Please Connect USB")
//   velmora-sim usb insert /tmp/drive       (5 s later: AUDIO and VIDEO)
//   velmora-sim touch tap 683 150           (AUDIO; again: SONGS)
//   velmora-sim touch tap 683 190           (the first song: it plays, its time and bar move)
#pragma once

#include "Session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace e2e {

// What the drive holds: `songs` MP3 songs of a minute ("Song 1" ...) in
// "Music", `clips` MP4 clips of twenty seconds ("Clip 1" ...) in "Videos".
struct UsbDriveContents {
    int songs = 2;
    int clips = 1;
};

// Makes the drive's folder afresh on the host (an absolute path); false
// when ffmpeg could not make the media.
bool MakeUsbDrive(const std::string& folder, const UsbDriveContents& contents = UsbDriveContents());

// The workout page's media pane on the large screen: the USB window's list
// rows, the pane's progress bar and the video's place in it.
inline constexpr Region kUsbWindow = {304, 105, 1062, 605};
Point UsbRow(int row);
inline constexpr Point kUsbBackButton = {397, 580};
// A tap on a video in the pane takes it to the whole screen and back.
inline constexpr Point kUsbVideo = {683, 340};
inline constexpr Region kUsbVideoRect = {304, 130, 1062, 557};

// The filled part of the now-playing view's progress bar, in pixels (-1: no picture).
int ProgressPixels(const plat::PngImage& picture);
// The share of a region's pixels with a bright channel: the test pattern of
// the clips, where the page's own colours are dark.
double BrightShare(const plat::PngImage& picture, const Region& region);
// Both pictures have the same pixels in the region.
bool SamePart(const plat::PngImage& a, const plat::PngImage& b, const Region& region);
// The picture's region against the reference looks/<reference>-<screen>.png
// (VELMORA_UPDATE_LOOKS=1 writes it).
::testing::AssertionResult LooksLike(Session& s, const plat::PngImage& picture, const std::string& reference,
                                     const Region& region);
// The same as a plain answer that never writes the reference.
bool MatchesLook(Session& s, const plat::PngImage& picture, const std::string& reference, const Region& region);
// A snapshot after a short pause: for waits that look at the screen.
plat::PngImage PacedSnapshot(Session& s, const std::string& step);
// Does `act` (false: it took nothing), waits until the region has changed
// (`what`, at most `limit`), then for the look `reference` there. Waiting
// for the change first makes VELMORA_UPDATE_LOOKS=1 record the new screen.
::testing::AssertionResult ChangeAndLook(Session& s, const std::string& what, const std::function<bool()>& act,
                                         const std::string& reference, const Region& region,
                                         std::chrono::milliseconds limit = std::chrono::seconds(20));

// The look references of the USB steps are named "usb-..." after `looks`: a
// session in another language has references of its own, the window's texts
// being in its language.
// The media tab, then the chooser's USB button: the USB window shows its
// status line (no drive: "Please Connect USB").
::testing::AssertionResult OpenUsbMedia(Session& s, const std::string& looks = "");
// `usb insert folder`: the pane lists AUDIO and VIDEO (look reference
// "usb-top-level").
::testing::AssertionResult InsertDrive(Session& s, const std::string& folder, const std::string& looks = "");
// From the top level: AUDIO, SONGS, the first song; the pane shows it
// playing, its time advancing.
::testing::AssertionResult PlayFirstSong(Session& s, const std::string& looks = "");
// Step 5 of the whole session: a drive with two songs and a clip made in
// `folder`, the USB media opened, the drive inserted, a song played.
::testing::AssertionResult InsertDriveAndPlaySong(Session& s, const std::string& folder, const std::string& looks = "");

}  // namespace e2e
