// One entry of a list that a media controller sends the console
// (WM_MEDIA_LIST_ITEM): a copy made on the controller's thread, not a pointer
// into its browse tree, which the controller frees and rebuilds at every
// connection while entries may still wait in the console's queues.
//
// Ownership travels with the message. wParam is a MediaListEntry made with
// new; whoever handles the message either posts it on (ForwardListEntry:
// controller, main window, page, media window, pane) or takes it and frees it
// (TakeListEntry). A post that fails frees the copy at its sender, and a
// window that goes frees what is still queued for it (DrainListEntries), so
// no hop ever reads an entry that another has freed. Any thread may post; the
// queue's owner drains.
#pragma once

#include "core/Messages.h"

#include <memory>
#include <string>

struct MediaListEntry {
    std::wstring _name;
    int _index;   // in its list
    int _kind;    // MEDIA_ENTRY_TOP_LEVEL, MEDIA_ENTRY_TRACK, ... (the controller's node kinds)
    int _length;  // seconds; -1 when not known or not a track
};

// The entry kinds the console tells apart; other numbers are categories
// (playlists, artists, albums ...) whose rows open a further list.
enum : int {
    MEDIA_ENTRY_TOP_LEVEL = 0,  // "Audio" / "AUDIO" and their neighbours
    MEDIA_ENTRY_TRACK = 5,
    MEDIA_ENTRY_VIDEO = 9,  // a USB drive's video file, played as a track
};

// Posts WM_MEDIA_LIST_ITEM with a heap copy of `entry` and the list's entry
// count; a post that fails frees the copy. The post's result.
BOOL PostListEntry(HWND window, const MediaListEntry& entry, int count);
// The entry a WM_MEDIA_LIST_ITEM carries, now the caller's (null for 0).
std::unique_ptr<MediaListEntry> TakeListEntry(WPARAM wParam);
// Posts a WM_MEDIA_LIST_ITEM on with the same wParam and lParam, the entry
// with it; a post that fails frees the entry. The post's result.
BOOL ForwardListEntry(HWND window, WPARAM wParam, LPARAM lParam);
// Takes every WM_MEDIA_LIST_ITEM queued for `window` (a live window of the
// calling thread) out of the queue and frees its entry. A quit request met on
// the way is put back.
void DrainListEntries(HWND window);
