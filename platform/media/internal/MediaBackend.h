// The backend that makes the process's media graphs.
//
// GStreamer unless a test installs another (the fake of FakeMediaGraph.h).
// GStreamer's backend lives in a library that loads with the first graph or
// warm-up that needs it (GstLibrary.h).
// Installing is meant for a test's set-up, before any graph is made; graphs
// already made stay with the backend that made them.
#pragma once

#include "media/MediaGraph.h"

#include <memory>

namespace plat::media {

class IMediaBackend {
public:
    virtual ~IMediaBackend() = default;
    // Null when no graph can be made.
    virtual std::unique_ptr<IMediaGraph> CreateGraph(GraphKind kind) = 0;
    // WarmUpMediaGraphs for this backend; nothing by default.
    virtual void WarmUp() {}
};

// Installs `backend` for the process (null: GStreamer again); returns the
// one installed before.
std::shared_ptr<IMediaBackend> SetMediaBackend(std::shared_ptr<IMediaBackend> backend);

// The GStreamer backend, its library loaded on the first call
// (media/internal/GstLibrary.h); null when it cannot be loaded.
std::shared_ptr<IMediaBackend> GStreamerBackend();

// Posts a graph's notify message; the graphs call it for each queued event.
void PostGraphNotify(HWND window, UINT message, LONG_PTR instance);

}  // namespace plat::media
