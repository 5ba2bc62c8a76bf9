// The course engine's message, posted as a thread message to the parent
// thread (QV_SetParentThread) while a course plays. The number is a contract
// with the course program and the console program.
#pragma once

#include "core/Messages.h"

#define WM_QV_EVENT (WM_USER + 20)  // 1044: wParam a QVEventCode, lParam its value

// Posted by the course program's content reader to the window it was given:
// wParam the index of the drive folder read, lParam a QVContent* (or null)
// that the receiver hands to ProgramQV::TakeContent.
#define WM_QV_CONTENT_READ (WM_USER + 21)

static_assert(WM_QV_EVENT == 1044);

// wParam of WM_QV_EVENT.
enum QVEventCode {
    QV_EVENT_INCLINE = 1,       // lParam the incline to set now
    QV_EVENT_MESSAGE = 2,       // lParam message key (low 16 bits), video index (high 16 bits)
    QV_EVENT_STARTED = 3,
    QV_EVENT_FINISHED = 4,
    QV_EVENT_LEVEL = 5,         // lParam the level to set now
    QV_EVENT_FAILED = 7,        // a video cannot be played; playback ends
    QV_EVENT_VIDEO = 8,         // lParam a BSTR with the video's name
    QV_EVENT_SOUND = 9,         // lParam a BSTR with the sound's name
    QV_EVENT_NEXT_INCLINE = 10,
    QV_EVENT_NEXT_LEVEL = 11,
};
