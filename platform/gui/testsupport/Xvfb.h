// Desktop tests and benchmarks: a private X server (Xvfb), programs run
// against it, and its screenshots.
//
// XvfbServer starts Xvfb on a display number the server picks itself
// (-displayfd, so parallel tests never collide) and stops it when it goes.
// Tests skip (GTEST_SKIP) when HaveProgram("Xvfb") is false.
#pragma once

#include "gui/internal/Png.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// The path of a program found on PATH, or "".
std::string FindProgram(const std::string& name);
bool HaveProgram(const std::string& name);

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // One 24-bit screen of the size; false with the reason in *error.
    bool Start(int width, int height, std::string* error);
    void Stop();
    // ":N", for DISPLAY.
    const std::string& Display() const { return _display; }

private:
    pid_t _pid = -1;
    std::string _display;
};

// A program run with extra environment entries ("NAME=value"), its standard
// output read through a pipe; ended (SIGTERM, then SIGKILL) when it goes.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    // Reads lines until one starts with `prefix`; that line, or "" after timeoutMs.
    std::string WaitForLine(const std::string& prefix, int timeoutMs);
    // Everything read so far.
    const std::string& Output() const { return _output; }
    // Waits up to timeoutMs for the exit; the exit status, or -1.
    int Wait(int timeoutMs);
    void Terminate();
    pid_t Pid() const { return _pid; }

private:
    bool ReadSome(int timeoutMs);

    pid_t _pid = -1;
    int _out = -1;
    std::string _output;
    size_t _scanned = 0;
};

// Runs a tool to its end with DISPLAY set; its exit status (-1 when it could
// not run). Standard output goes to *out when given.
int RunTool(const std::vector<std::string>& argv, const std::string& display, std::string* out = nullptr);

// What a window manager sends when a person closes a window: the
// WM_DELETE_WINDOW protocol message. False when the display cannot be opened.
bool RequestWindowClose(const std::string& display, unsigned long window);

// The root window of the display as an image, through xwd.
bool CaptureRoot(const std::string& display, plat::PngImage* out);
// Decodes an xwd dump of a TrueColor window (ZPixmap, 24 or 32 bits per pixel).
bool DecodeXwd(const std::string& bytes, plat::PngImage* out);

}  // namespace testsupport
