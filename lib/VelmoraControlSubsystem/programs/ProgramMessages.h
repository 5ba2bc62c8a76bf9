// The messages of the workout programs, in one place.
//
// Thread messages go to a running program (IProgram's thread) through its
// setters or, forwarded unchanged by the console's main window, with
// PostMessage on the program object. Window messages are what a program
// posts to the window given to IProgram::Start. The numbers are a contract
// with the console program.
#pragma once

#include "ScenaraMessages.h"
#include "core/Messages.h"

// ---- thread messages to the running program ----
// WM_QV_EVENT (1044), a course event for the course program: ScenaraMessages.h
#define WM_PROGRAM_START_COOLDOWN (WM_USER + 58)   // 1082
#define WM_PROGRAM_SET_LEVEL (WM_USER + 80)        // 1104: wParam level
#define WM_PROGRAM_SET_INCLINE (WM_USER + 81)      // 1105: wParam incline x 10 (treadmill), resistance x 10 (others)
#define WM_PROGRAM_SET_SPEED (WM_USER + 82)        // 1106: wParam speed x 10; on the Vertan its incline x 10
#define WM_PROGRAM_RESUME (WM_USER + 83)           // 1107
#define WM_PROGRAM_PAUSE (WM_USER + 84)            // 1108
#define WM_PROGRAM_STOP (WM_USER + 85)             // 1109: wParam 1 save, lParam 1 bring the machine to rest
#define WM_PROGRAM_CHANGE_TIME (WM_USER + 87)      // 1111: wParam seconds to add, a signed 32-bit number
#define WM_PROGRAM_SET_VIDEO_RECT (WM_USER + 95)   // 1119 (course program)
#define WM_PROGRAM_SET_VOLUME (WM_USER + 160)      // 1184: wParam volume step 0-20

// ---- window messages from the running program ----
#define WM_WORKOUT_FINISH (WM_USER + 61)           // 1085: the workout's end condition was met
#define WM_PROGRAM_INCLINE_CHANGED (WM_USER + 63)  // 1087: wParam incline x 10 (treadmill) or level x 10; lParam 1 at the cool-down
#define WM_PROGRAM_SPEED_CHANGED (WM_USER + 65)    // 1089: wParam speed x 10; on the Vertan its incline x 10
#define WM_PROGRAM_DATA (WM_USER + 86)             // 1110: wParam &IProgram::_activeWorkout
#define WM_PROGRAM_CONTROLS (WM_USER + 88)         // 1112: wParam incline/level readout, lParam speed readout
#define WM_PROGRAM_LEVEL_CHANGED (WM_USER + 89)    // 1113: wParam level x 10; on a treadmill incline x 10
#define WM_QV_MESSAGE (WM_USER + 91)               // 1115 (course program)
#define WM_PROGRAM_HEART_RATE_NOTICE (WM_USER + 158)  // 1182: the first heart-rate reading of the workout
#define WM_PROGRAM_HOLD_GRIPS (WM_USER + 159)      // 1183: wParam 1 show, 0 hide the hold-the-grips notice
#define WM_PROGRAM_SAVE_FAILED (WM_USER + 164)     // 1188: the stop could not store the workout; wParam the user slot
#define WM_VANDERO_LOST (WM_USER + 178)            // 1202: the Vandero link is gone

static_assert(WM_PROGRAM_SET_SPEED == 1106 && WM_PROGRAM_STOP == 1109 && WM_PROGRAM_SET_VOLUME == 1184);
static_assert(WM_WORKOUT_FINISH == 0x43D && WM_PROGRAM_DATA == 1110 && WM_VANDERO_LOST == 1202);
static_assert(WM_PROGRAM_SAVE_FAILED == 1188);

// Program states, kept in CWorkout::_state.
enum tagPROGRAM_STATE {
    PROGRAM_STATE_WARMUP = 0,
    PROGRAM_STATE_WORKOUT = 1,
    PROGRAM_STATE_COOLDOWN = 2,
    PROGRAM_STATE_PAUSED = 3,
};

// Program-type codes stored with every workout (CWorkout::_programType).
enum tagPROGRAM_TYPE {
    PROGRAM_TYPE_MANUAL = 0,
    PROGRAM_TYPE_SAVED_PROFILE = 1,
    PROGRAM_TYPE_FAT_BURN = 2,
    PROGRAM_TYPE_INTERVALS = 3,
    PROGRAM_TYPE_CUSTOM1 = 4,
    PROGRAM_TYPE_CUSTOM2 = 5,
    PROGRAM_TYPE_CUSTOM3 = 6,
    PROGRAM_TYPE_BURST8 = 7,
    PROGRAM_TYPE_FITNESS_TEST = 8,
    PROGRAM_TYPE_CALORIE_GOAL = 9,
    PROGRAM_TYPE_DISTANCE_GOAL = 10,  // and every other profile program
    PROGRAM_TYPE_TARGET_HR = 11,      // 11, 12, 15 and 16 by the kind of target heart-rate program
    PROGRAM_TYPE_TARGET_HR_2 = 12,
    PROGRAM_TYPE_COURSE = 13,
    PROGRAM_TYPE_CONSTANT_WATTS = 14,
    PROGRAM_TYPE_TARGET_HR_3 = 15,
    PROGRAM_TYPE_TARGET_HR_4 = 16,
};
