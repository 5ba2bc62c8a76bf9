// The device's processes, for the layer's own use.
//
// Every process of the device has a record "<root>/.system/pids/<pid>" that
// holds its start time (clock ticks since the host booted, from
// /proc/<pid>/stat). A layer process started in a device (VELMORA_DEVICE_ROOT
// set) records itself at start-up and removes the record when it ends;
// CreateProcessW records the children it starts. A record whose process is gone, or whose pid now
// belongs to a process with another start time, is stale and never acted on.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Called by the device root when it is first known or changes: a process
// pointed at another root leaves its device and its record goes.
void DeviceProcesses_RootChanged(const std::string& newRoot);

struct ProcStat {
    char state = '?';
    pid_t parent = 0;
    uint32_t threads = 0;
    uint64_t startTime = 0;
};
bool ReadProcStat(pid_t pid, ProcStat& stat);

void RecordDeviceProcess(const std::string& root, pid_t pid, uint64_t startTime);
void ForgetDeviceProcess(const std::string& root, pid_t pid, uint64_t startTime);

struct DeviceProcess {
    pid_t pid = 0;
    uint64_t startTime = 0;
    ProcStat stat;
};
// The live device processes of `root` (zombies left out), by pid; stale
// records are removed on the way.
std::vector<DeviceProcess> ListDeviceProcesses(const std::string& root);

// The file name of a process's executable (/proc/<pid>/exe, else comm).
std::string ProcessExeName(pid_t pid);

// Reaps the ended children started by CreateProcessW (handles may be closed).
void ReapChildren();

// Splits a command line into arguments with the Windows quoting rules. With
// `firstIsProgram` the first token is a program name: quotes delimit it and
// backslashes are plain characters.
std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine, bool firstIsProgram);

}  // namespace plat
