// The GStreamer backends' library, loaded on first need.
//
// The backends of MediaBackend.h and InputGraph.h that run on GStreamer live
// in a library of their own, libPlatformMediaGst.so, which PlatformMedia does
// not link: GStreamer and its own libraries load the first time a graph needs
// them, so that a program starts without them. The library lies in the
// folder PlatformMedia was loaded from (as on the device) and exports one
// function, PlatformMediaGst_CreateBackends, which fills the backends in.
//
// Threads: any; the library loads once a process, and a thread that needs it
// while another loads it waits for that load.
#pragma once

#include "media/internal/InputGraph.h"
#include "media/internal/MediaBackend.h"

#include <memory>
#include <string>

namespace plat::media {

struct GstBackends {
    std::shared_ptr<IMediaBackend> media;
    std::shared_ptr<IInputBackend> input;
};

constexpr const char* kGstLibraryFile = "libPlatformMediaGst.so";
constexpr const char* kGstBackendsFactory = "PlatformMediaGst_CreateBackends";

// Loads `file` and takes the backends from its factory; empty backends, after
// one line on the debug output that says why, when the library cannot be
// loaded or has no factory. Each call loads anew (the library stays loaded).
GstBackends LoadGstBackends(const std::string& file);

// The backends of the library beside PlatformMedia, loaded on the first call;
// empty ones (reported once) when it cannot be loaded.
const GstBackends& GstLibraryBackends();

// Loads the library on a thread of its own and then warms its media backend
// up (IMediaBackend::WarmUp); returns at once. Once a process.
void WarmUpGstLibrary();

}  // namespace plat::media

// The library's factory (defined in libPlatformMediaGst.so only).
extern "C" void PlatformMediaGst_CreateBackends(plat::media::GstBackends* backends);
