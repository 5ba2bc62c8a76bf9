// Whole-device scenarios of the update tools: a device root laid out by the
// install step (made once per test program, copied for each test), its
// programs started as real processes the way the device runner starts them,
// and what a test needs to look at the result.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// The laid-out device of the build (the console program is the stand-in);
// `withFonts` false leaves out the big font files.
const std::string& TemplateRoot(bool withFonts);

class Device {
public:
    explicit Device(bool withFonts = true);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const std::string& Root() const { return _root; }
    std::string Host(const std::string& relative) const { return _root + "/" + relative; }
    bool Exists(const std::string& relative) const;
    std::string Read(const std::string& relative) const;
    void Write(const std::string& relative, const std::string& bytes) const;

    // A program of the device, with the device's environment and `extra`
    // variables ("NAME=value"); its output goes to the device's log.
    pid_t Start(const std::string& program, const std::vector<std::string>& arguments = {},
                const std::vector<std::string>& extra = {});
    // Boots through the launcher and waits for it to end.
    void Boot(const std::vector<std::string>& extra = {});
    // The machine's hardware (the simulator process), for the drive and the board.
    void StartSimulator();
    std::string Sim(const std::string& line) const;
    // Ends every process of the device (by the records the layer keeps).
    void PowerOff();
    bool AnyProcessAlive() const;

    bool ConsoleUp() const;
    std::string Log() const;

    std::string BinFolder() const;

private:
    std::string _root;
    std::string _scratch;
    pid_t _simulator = -1;
    std::vector<pid_t> _children;
};

// Waits in real time until `done` holds; false after `limit`.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Path -> SHA-256 (hex) of every file below a host folder.
typedef std::map<std::string, std::string> Tree;
Tree TreeOf(const std::string& hostFolder);
std::string Describe(const Tree& a, const Tree& b);

}  // namespace e2e
