// CConsoleMedia: the media side of the main window: the iPod and AV
// controller, the USB player and the USB drive monitor (workers it owns),
// which of the two players takes the workout page's media commands, the
// source switch, the hardware volume, the course program's music and sound
// effects, the earphone and the USB drive coming and going.
//
// A member of the main window, which sends it the media messages and starts
// and joins its workers (the joins belong to the window's end). It reaches
// the workout page, the course page and the course program through the
// window. GUI thread only; the controllers run on their own threads and hear
// this part only by posted messages and their thread-safe calls.
#pragma once

#include "playback/IPodPlayerController.h"
#include "playback/USBMonitor.h"
#include "playback/USBPlayerController.h"

class CConsoleWnd;

class CConsoleMedia {
public:
    explicit CConsoleMedia(CConsoleWnd& window);

    // The USB drive's player and monitor, started with the window's handle,
    // which also receives the drive's courses read.
    void StartUsb(HWND window);
    // A media command of the workout page to the active controller; an
    // unfinished list selection is abandoned first.
    LRESULT Forward(WPARAM wParam, LPARAM lParam);
    LRESULT OnQueryConnection(WPARAM wParam, LPARAM lParam);
    // WM_MEDIA_SOURCE: 0 the USB drive, 1 the iPod and AV input.
    LRESULT OnSelectSource(WPARAM, LPARAM source);
    LRESULT OnConnection(WPARAM wParam, LPARAM lParam);
    LRESULT OnEarphone(WPARAM pluggedIn, LPARAM);
    // A drive came or went: the course program's reader reads the drive's
    // course folders again (never this thread: a drive may stall).
    LRESULT OnUsbDriveChanged(WPARAM arrived, LPARAM);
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

    IPodPlayerController& IPod() { return _iPod; }
    USBPlayerController& Usb() { return _usb; }
    USBMonitor& UsbMonitor() { return _usbMonitor; }

private:
    CConsoleWnd& _window;
    IPodPlayerController _iPod;
    USBMonitor _usbMonitor;
    USBPlayerController _usb;
};
