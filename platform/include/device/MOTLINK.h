// MOTLINK: the plain functions through which the console talks to the motor
// controller board and its own microcontroller.
//
// Every function returns 0 on success and one of the MOTLINK_ERR_ codes
// otherwise; a failed read leaves the caller's buffer untouched. Calls never
// block: reads answer from the layer's picture of the board (see
// device/Simulator.h), commands are sent without waiting. Out-of-range values
// are clamped as the board would clamp them (and recorded by the simulator).
//
// Units are the board's own: belt speed in motor RPM (cadence on machines
// without a belt), incline in sensor (ADC) counts, brake drive as the eddy
// brake's counter target (0-300) or the induction brake's PWM (0-1023).
#pragma once

#include "core/Types.h"

#define MOTLINK_OK 0
#define MOTLINK_ERR_NO_ANSWER 1   // the board did not answer
#define MOTLINK_ERR_BAD_REPLY 2   // the board's answer was garbled
#define MOTLINK_ERR_PARAMETER 3   // null buffer, wrong length or a value the call does not take

// Bit 3 of the hardware status word: the safety key is in (valid when the high byte is 0xAA).
#define MOTLINK_HW_STATUS_VALID 0xAA00
#define MOTLINK_HW_STATUS_KEY_IN 0x0008

// MOTLINK_SetInclineAction.
#define MOTLINK_INCLINE_STOP 0
#define MOTLINK_INCLINE_UP 1
#define MOTLINK_INCLINE_DOWN 2

// MOTLINK_SetSuspend: standby until a key or a command wakes the board.
#define MOTLINK_SUSPEND_STANDBY 50

extern "C" {
// Boards. Two bytes each: GetMCBVersion byte 0 version (255: a newer board),
// byte 1 type code (0 on a newer board: ask GetMCBTypeNew); the newer calls
// give byte 1 major, byte 0 minor, and GetMCBTypeNew the type code in byte 1
// (an older board answers them with MOTLINK_ERR_BAD_REPLY). GetDBBoardVersion
// fills one byte, the version in its low 7 bits.
LONG MOTLINK_GetMCBVersion(unsigned char* buffer, int length);
LONG MOTLINK_GetMCBVersionNew(unsigned char* buffer, int length);
LONG MOTLINK_GetMCBTypeNew(unsigned char* buffer, int length);
LONG MOTLINK_GetDBBoardVersion(unsigned char* buffer);
LONG MOTLINK_GetDBBoardVersionNew(unsigned char* buffer, int length);

// Readings. GetSpeed: motor RPM, 0 while the belt stands (cadence on other
// machines). GetHeartRate: low byte bpm (0 with the grips released), high byte
// 1 while the grips are held.
LONG MOTLINK_GetSpeed(unsigned short* speed);
LONG MOTLINK_GetIncline(unsigned short* incline);
LONG MOTLINK_GetHeartRate(unsigned short* heartRate);
LONG MOTLINK_GetECBCounterTarget(unsigned short* counter);
LONG MOTLINK_GetHWStatus(unsigned short* status);

// Drive. SetSpeed (0) stops the belt at once; SetIncline takes bit 15 on the
// boards of treadmill models 3 and 4 (they ignore a command without it).
LONG MOTLINK_SetSpeed(unsigned short rpm);
LONG MOTLINK_SetIncline(unsigned short adc);
LONG MOTLINK_SetInclineAction(unsigned char action);
LONG MOTLINK_SetECBCounterTarget(unsigned short counter);
LONG MOTLINK_SetIndctBrkPWM(unsigned short pwm);

// Console. Backlight 5-100, earphone volume 0-100.
LONG MOTLINK_SetBackLight(unsigned char level);
LONG MOTLINK_SetEarphoneVolume(unsigned char volume);
LONG MOTLINK_SetSuspend(ULONG mode);
// Auto-repeat of a held console key (the key code, 1-127): the first repeat
// 500 ms after the press, then one every 5000 / rate ms; rate 0 repeats
// nothing. exclusive clears every other key's repeat first (key 0 names no
// key, so SetKeyRepeat (0, true, x) clears them all).
LONG MOTLINK_SetKeyRepeat(unsigned char key, bool exclusive, int rate);
LONG MOTLINK_ClearKeyRepeat();

// Vandero link. The 32-byte status block and the 2 channel bytes go to the
// box; GetVanderoStatus reads the box's 36-byte record (eighteen 16-bit
// little-endian words: 0 link state, 2 the box's state (10: a workout is
// ready), 3 weight, 4 age, 5 time in seconds, 6 speed in tenths, 7 incline in
// half-percent steps, 8 level).
LONG MOTLINK_SetVanderoStatus(unsigned char* record, unsigned char length);
LONG MOTLINK_GetVanderoStatus(unsigned char* record, int length);
LONG MOTLINK_SetVanderoChannel(unsigned char* channel, int length);

// Induction brake calibration: five PWM words (length 10); a save record is
// two words (length 4): point 1-5, PWM value.
LONG MOTLINK_GetIndctBrkCalData(unsigned short* points, int length);
LONG MOTLINK_SaveIndctBrkCalData(unsigned short* record, int length);
}
