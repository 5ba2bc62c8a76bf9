// A display backend: one way of showing the framebuffer (Display.h).
//
// Display.cpp owns the one backend of the process and calls it from the GUI
// thread: Start once, Present once per pass of the message loop, Flush from
// anyone waiting for the screen, Stop once. A backend that presents does so
// through a ScreenComposer (Compose.h), so the overlay shows as in snapshots.
#pragma once

#include "gui/internal/Display.h"

#include <memory>
#include <string>

namespace plat {

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    // False, with the reason in *error, when it cannot show anything.
    virtual bool Start(const DisplayOptions& options, std::string* error) = 0;
    virtual void Present() = 0;
    virtual bool Flush(DWORD timeoutMs) = 0;
    virtual void Stop() = 0;
};

std::unique_ptr<DisplayBackend> MakeHeadlessBackend();
std::unique_ptr<DisplayBackend> MakeSdlBackend();

// The close handler in force (Display.cpp); backends call it on a window close.
void DisplayRequestClose();

}  // namespace plat
