// A device program's display as the simulator process sees it: the touch
// panel and the screenshots (platform/device/README.md, "The touch panel and
// the screen").
//
// The link connects to the device root's simulator socket, says which
// program it is ("display <program>") and from then on takes the panel's
// touches and the snapshot requests the simulator forwards, answering each
// one. Without a simulator it tries again every 500 ms, so a display started
// before velmora-simd, or kept across its restart, is reached all the same.
// The handlers run on the link's own thread, one request at a time.
#pragma once

#include "device/Simulator.h"

#include <functional>
#include <memory>
#include <string>

namespace plat::dev {

struct DisplayLinkHandlers {
    // A touch at screen point (x, y); true when a window of the process took it.
    std::function<bool(PanelTouch phase, int x, int y)> touch;
    // Writes the screen as PNG to `hostPath`; empty when done, else the reason.
    std::function<std::string(const std::string& hostPath)> snapshot;
};

class CDisplayLink {
public:
    // `program` names the process's snapshots ("<program>.png"); `socketPath`
    // is the simulator's (PlatformDevice_SocketPath() of the device root).
    CDisplayLink(const std::string& program, const std::string& socketPath, DisplayLinkHandlers handlers);
    ~CDisplayLink();
    CDisplayLink(const CDisplayLink&) = delete;
    CDisplayLink& operator=(const CDisplayLink&) = delete;

    // True while the simulator has taken the link as a display (tests).
    bool Registered() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// A program's name for its snapshots: the file name of `path` without a
// ".exe" ending (any case); characters other than letters, digits, '-', '_'
// and '.' become '_'.
std::string DisplayProgramName(const std::string& path);

}  // namespace plat::dev
