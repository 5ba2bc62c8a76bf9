// What the two media controllers' workers share: the operations both offer,
// the abortable list selection, the start and end of the worker thread, the
// bases' lifecycle (start, stop, breaking the connection) and the thread
// messages they handle alike.
#pragma once

#include "CriticalSection.h"
#include "MediaMessages.h"
#include "core/Messages.h"
#include "core/Types.h"

class CMessageThread;
class CWorkout;
struct WorkoutSettings;

// The operations both controllers offer on their worker: the media thread
// messages reach them (DispatchMediaMessage), and each controller's timer
// connects the device and refreshes the play status through them.
class IMediaControls {
public:
    virtual bool DeviceIsConnected() = 0;
    virtual bool MediaIsVideo() { return false; }
    virtual void SelectItem(int index) = 0;
    virtual void UndoSelectItem() = 0;
    virtual void GetMediaList() = 0;
    virtual void PlayPause() = 0;
    virtual void Pause() = 0;
    virtual void Play() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    virtual void FastForward() = 0;
    virtual void Rewind() = 0;
    virtual void EndFastForward() = 0;
    virtual void EndRewind() = 0;
    virtual void OnDisconnect() = 0;
    virtual void GetNextTracks(int, int) {}
    virtual void ConnectToDevice() = 0;
    virtual void UpdatePlayStatus(bool fromCache, bool forceTrackInfo) = 0;
    virtual void SetVideoHandle(HWND window) = 0;
    virtual void StartWorkout(int /*weightPounds*/) {}
    virtual void RecordInterval(CWorkout*, int) {}
    virtual void EndWorkout(CWorkout*) {}

protected:
    ~IMediaControls() = default;
};

// The stop-selection flag under its lock. The GUI thread sets it right before
// it forwards a list or transport command, so that a list still being sent
// is cut short; the worker clears it when a list begins and polls it.
class CSelectionStop {
public:
    void Start();    // flag = false
    bool Stopped();  // the flag
    void Stop();     // flag = true

private:
    bool _stopSelection = false;
    CriticalSection _selectionLock;
};

// On the worker before its loop: 5 s for the console to come up, COM, and the
// 1-second connection timer (requested id 222); the timer's id.
UINT StartMediaWorker();
// On the worker after its loop: the timer goes, COM is left.
void EndMediaWorker(UINT& timerId);

// The lifecycle bodies both controller bases share, called on the GUI thread
// with the base's own members. Start: `owner` becomes the window the worker
// reports to and the worker starts. Stop: a running worker is asked to end
// (WM_PROGRAM_STOP); nothing waits. BreakConnection: a running worker gets
// WM_MEDIA_DISCONNECT and a moment to take it before the caller goes on.
bool StartMediaController(CMessageThread& worker, HWND& owner, HWND window);
void StopMediaController(CMessageThread& worker, bool running);
void BreakMediaConnection(CMessageThread& worker, bool running);

// The thread messages both controllers handle alike, handed to the
// controller's operations of the same names: 1 handled, -1 the stop message
// (end the loop), 0 not one of them (the controller's own handling follows).
template <class Controller>
int DispatchMediaMessage(Controller& c, const MSG& msg) {
    switch (msg.message) {
    case WM_PROGRAM_STOP: return -1;
    case WM_MEDIA_SELECT_ITEM: c.SelectItem((int)msg.wParam); return 1;
    case WM_MEDIA_UNDO_SELECT:
        if (c.GetDeviceConnectionStatus() == MEDIA_CONNECTED) c.UndoSelectItem();
        return 1;
    case WM_MEDIA_GET_LIST: c.GetMediaList(); return 1;
    case WM_MEDIA_PLAY_PAUSE: c.PlayPause(); return 1;
    case WM_MEDIA_PAUSE_AUDIO: c.Pause(); return 1;
    case WM_MEDIA_PLAY: c.Play(); return 1;
    case WM_MEDIA_NEXT: c.Next(); return 1;
    case WM_MEDIA_PREVIOUS: c.Previous(); return 1;
    case WM_MEDIA_FAST_FORWARD: c.FastForward(); return 1;
    case WM_MEDIA_REWIND: c.Rewind(); return 1;
    case WM_MEDIA_END_FAST_FORWARD: c.EndFastForward(); return 1;
    case WM_MEDIA_END_REWIND: c.EndRewind(); return 1;
    case WM_MEDIA_SET_VIDEO_HANDLE: c.SetVideoHandle((HWND)msg.wParam); return 1;
    case WM_MEDIA_START_WORKOUT: c.StartWorkout((int)msg.wParam); return 1;
    case WM_MEDIA_RECORD_INTERVAL: c.RecordInterval((CWorkout*)msg.wParam, (int)msg.lParam); return 1;
    case WM_MEDIA_END_WORKOUT: c.EndWorkout((CWorkout*)msg.wParam); return 1;
    case WM_MEDIA_GET_NEXT_TRACKS: c.GetNextTracks((int)msg.wParam, (int)msg.lParam); return 1;
    default: return 0;
    }
}
