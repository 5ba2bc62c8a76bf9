// The service log and the error-code log of the configuration database
// "\nand flash\data\velmora_config.db".
//
// ServiceLog keeps one row of `system_log` per service event (an event id
// and two values, dated with the local time); ErrorLog keeps one row of
// `error_log` per error code, with its first and last occurrence and a
// count. Every operation is static and opens its own connection; a database
// that cannot be opened, or a statement that fails, leaves the log as it was
// (with a line on the debug output) and the lists empty. Values are stored
// with six significant digits. Called on the GUI thread; no lock.
#pragma once

#include "core/Types.h"

#include <vector>

struct ServiceEvent {
    SYSTEMTIME _date{};  // local time of the event
    int _id = 0;
    double _value1 = 0.0;
    double _value2 = 0.0;
};

struct ErrorEvent {
    ErrorEvent() = default;
    ErrorEvent(int code, SYSTEMTIME first, SYSTEMTIME last, int count)
        : _code(code), _first(first), _last(last), _count(count) {}

    int _code = 0;
    SYSTEMTIME _first{};  // local times of its first and last occurrence
    SYSTEMTIME _last{};
    int _count = 0;
};

class ServiceLog {
public:
    static void LogServiceEvent(int id, double value1, double value2);
    // Every event, newest first; replaces the array's contents.
    static void LoadEvents(std::vector<ServiceEvent>* events);
};

// Codes the console records itself, in a range of their own beside the
// machine's codes, shown in hexadecimal by the service page: a working
// database was found damaged on its first open, kept aside and replaced by a
// fresh factory copy with what could be read of it, or was missing at the
// console's start and replaced by a fresh factory copy
// (records/DatabaseCheck.h); the workout a program stopped could not be
// stored (IProgram::OnStop).
constexpr int kErrorUserDatabaseDamaged = 0xDB01;
constexpr int kErrorConfigDatabaseDamaged = 0xDB02;
constexpr int kErrorProgramsDatabaseDamaged = 0xDB03;
constexpr int kErrorCustomProgramsDatabaseDamaged = 0xDB04;
constexpr int kErrorUiConfigDatabaseDamaged = 0xDB05;
constexpr int kErrorWorkoutNotSaved = 0xDB06;

class ErrorLog {
public:
    // One more occurrence of `code`, now.
    static void LogError(int code);
    // Every code, the most recent last occurrence first; replaces the
    // array's contents.
    static void LoadErrors(std::vector<ErrorEvent>* errors);
};
