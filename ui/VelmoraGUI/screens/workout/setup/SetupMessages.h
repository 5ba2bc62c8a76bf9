// The set-up pages' own window messages: the stage bar's reports to the
// classic-programs page, the course strip's arrows and the still reader's
// answers to the course page.
// Both stay inside this library; the main window never sees them.
#pragma once

#include "core/Messages.h"

#define WM_STAGE_SELECTED \
    (WM_USER + 144)                       // 1168: wParam the selection (0-9 a stage, -1 warm-up, -2 cool-down),
                                          // lParam 1 when the values shown so far are to be saved first
#define WM_STAGE_ADDED (WM_USER + 145)    // 1169: a stage button was added
#define WM_STAGE_REMOVED (WM_USER + 146)  // 1170: wParam the selection, or the new last stage for W and C
#define WM_COURSE_STEP (WM_USER + 186)    // 1210: lParam 0 the next course, 1 the previous one
#define WM_COURSE_STILL_READ (WM_USER + 192)  // 1216: the course page's still reader has answers
