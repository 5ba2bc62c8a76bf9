// The five steps of an update pass, run by the monitor thread in the order
// UI, OS, TestSuite, FileIO, IO: installing the console package through the
// platform's CAB installer, writing the system image to the flash disk,
// running test programs, copying and deleting files, and loading the motor
// board's firmware. Each reads its item or lists from the script and reports
// in the monitor's status window. The UI, OS and IO steps first end the
// console in order and bring the machine to rest (MachineRest.h), whatever
// the drive's ui item names. A UI, OS or IO step that fails shows the
// item's error text in red and returns false; the monitor then stops where
// it is (the device must be switched off). The FileIO and TestSuite steps
// always succeed (a test program still running after its time is ended);
// the FileIO step acts only on paths below "\Nand Flash", "\NAND" and
// "\Storage Card", never on the users' data (ReachesUsersData), and skips
// any other entry with a debug line.
#pragma once

#include "UpdateMonitor.h"
#include "UpdateScript.h"

constexpr DWORD kInstallerTimeoutMs = 600000;
// How long a test program of the TestSuite list may run.
constexpr DWORD kTestProgramTimeoutMs = 600000;
constexpr int kFileIOHeadingHeight = 29;
constexpr int kRunTimeMessageHeight = 20;

bool RunUiStep(CUpdateMonitor& monitor, CUpdateScript& script);
bool RunOsStep(CUpdateMonitor& monitor, CUpdateScript& script);
bool RunIoStep(CUpdateMonitor& monitor, CUpdateScript& script);
bool RunFileIOStep(CUpdateMonitor& monitor, CUpdateScript& script);
bool RunTestSuiteStep(CUpdateMonitor& monitor, CUpdateScript& script);

// Runs the CAB installer on "\hdd\" + name; true only when it ended within
// the time limit with exit code 0.
bool InstallCab(const std::wstring& fileName);
// The firmware loader's progress callback.
void OnBslProgress(int percent);
// The folder name a CopyDir destination stands for ("\hdd\Music\Rock" gives
// "Music\Rock"; empty when there is none).
std::wstring CopyDirTargetName(const std::wstring& destination);
