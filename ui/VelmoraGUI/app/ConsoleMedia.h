// CConsoleMedia: the media side of the main window: the iPod and AV
// controller, the USB player and the USB drive monitor (workers it owns),
// which of the two players takes the workout page's media commands, the
// source switch, the hardware volume, the course program's music and sound
// effects, the earphone and the USB drive coming and going.
//
// A member of the main window, which sends it the media messages and starts
// and joins its workers (the joins belong to the window's end). What it
// needs of the workout and course pages, the course program, the machine's
// volume and the audio lines it asks of its host (IMediaHost); a course whose
// content went with the drive is told to the workout road through it. GUI
// thread only; the controllers run on their own threads and hear this part
// only by posted messages and their thread-safe calls.
#pragma once

#include "ConsoleIds.h"
#include "playback/IPodPlayerController.h"
#include "playback/USBMonitor.h"
#include "playback/USBPlayerController.h"

class ProgramQV;

// What the media part asks of the main window, and what it tells the road.
class IMediaHost {
public:
    // The workout page (once made) has the USB drive as its media source.
    virtual bool WorkoutPageSelectsUsb() const = 0;
    // The course program, whose music, effects and content this part sets.
    virtual ProgramQV& CourseProgram() = 0;
    // The workout page shows and the course program runs.
    virtual bool CourseWorkoutShows() = 0;
    // Posted to a page of the window, once it is made.
    virtual void TellPage(ConsolePage page, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The course page, once made, builds its list again.
    virtual void RebuildCourseList() = 0;
    // The hardware volume, through the treadmill interface.
    virtual void SetMachineVolume(int volume) = 0;
    // The connection state the workout page's media window for the USB drive
    // (`usb`) or for the iPod and AV input last showed; -1 while it is not made.
    virtual int MediaWindowConnection(bool usb) const = 0;
    // The earphone's status; the audio line in switched.
    virtual int EarphoneStatus() = 0;
    virtual void SetAudioLineIn(bool enabled) = 0;
    // Told to the workout road: the course's content went with the drive.
    virtual void CourseContentGone() = 0;

protected:
    ~IMediaHost() = default;
};

class CConsoleMedia {
public:
    explicit CConsoleMedia(IMediaHost& host);

    // The USB drive's player and monitor, started with the window's handle,
    // which also receives the drive's courses read.
    void StartUsb(HWND window);
    // A media command of the workout page to the active controller; an
    // unfinished list selection is abandoned first.
    LRESULT Forward(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnQueryConnection(WPARAM wParam, LPARAM lParam);
    // WM_MEDIA_SOURCE: 0 the USB drive, 1 the iPod and AV input.
    LRESULT OnSelectSource(WPARAM, LPARAM source);
    LRESULT OnConnection(WPARAM wParam, LPARAM lParam);
    LRESULT OnEarphone(WPARAM pluggedIn, LPARAM);
    // A drive came or went: the course program's reader looks at the drive
    // and reads its course folders again (never this thread: a drive may
    // stall, its mount point included); a drive gone is disconnected at once.
    LRESULT OnUsbDriveChanged(WPARAM arrived, LPARAM);
    // WM_QV_DRIVE_LOOKED: the reader found the drive there and readable (1)
    // or not (0); the USB player is connected to a drive that is still in.
    LRESULT OnDriveLooked(WPARAM readable, LPARAM);
    // WM_QV_CONTENT_READ: a drive folder's courses, read by the course
    // program's reader, go into the course list, and the course page's list
    // is built again.
    LRESULT OnCourseContentRead(WPARAM folder, LPARAM content);
    // The AV volume setting as the hardware volume, through the treadmill interface.
    void SetHardwareVolume();
    // The workout page's media source is the USB drive: the USB controller
    // takes media commands, else the iPod and AV controller.
    bool UsbSelected() const;
    CMessageThread& ActiveController();
    // The course program's music and sound effects; `anyEarphone`: in club
    // mode any earphone status but 0 switches the effects on, else only 1.
    void ApplyCourseAudio(bool anyEarphone);
    // Timer 236: the connection states the media windows last showed, for
    // the source the workout page has selected.
    void FollowConnections();
    // Standby: the links to the player and the drive dropped.
    void BreakConnections();

    IPodPlayerController& IPod() { return _iPod; }
    USBPlayerController& Usb() { return _usb; }
    USBMonitor& UsbMonitor() { return _usbMonitor; }

private:
    IMediaHost& _host;
    IPodPlayerController _iPod;
    USBMonitor _usbMonitor;
    USBPlayerController _usb;
    // The drive monitor's last word: a drive is in.
    bool _driveIn = false;
};
