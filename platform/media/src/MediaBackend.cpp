// Which backend makes the process's graphs.
#include "media/internal/MediaBackend.h"

#include "core/Messages.h"
#include "media/internal/GstLibrary.h"

#include <mutex>

namespace plat::media {
namespace {

// Keeps one backend pointer for the whole process behind a mutex and makes graphs from it, or from
// GStreamer while none is installed.
std::mutex& BackendMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IMediaBackend>& Installed() {
    static std::shared_ptr<IMediaBackend> backend;
    return backend;
}

// Hands out a counted copy, so the lock is released before the backend is called and a swap
// meanwhile cannot destroy it.
std::shared_ptr<IMediaBackend> InstalledBackend() {
    std::lock_guard<std::mutex> lock(BackendMutex());
    return Installed();
}

}  // namespace

// The swap leaves the previous backend in the parameter, for the caller to put back later; null
// restores the GStreamer default.
std::shared_ptr<IMediaBackend> SetMediaBackend(std::shared_ptr<IMediaBackend> backend) {
    std::lock_guard<std::mutex> lock(BackendMutex());
    std::swap(Installed(), backend);
    return backend;
}

std::unique_ptr<IMediaGraph> CreateMediaGraph(GraphKind kind) {
    std::shared_ptr<IMediaBackend> backend = InstalledBackend();
    if (!backend) backend = GStreamerBackend();
    // Null when there is no GStreamer backend either.
    return backend ? backend->CreateGraph(kind) : nullptr;
}

void WarmUpMediaGraphs() {
    if (std::shared_ptr<IMediaBackend> backend = InstalledBackend()) return backend->WarmUp();
    // GStreamer's library takes longer to load than this call may take.
    WarmUpGstLibrary();
}

// Posted, not sent: the calling thread does not wait for the window to handle it.
void PostGraphNotify(HWND window, UINT message, LONG_PTR instance) {
    PostMessageW(window, message, 0, (LPARAM)instance);
}

}  // namespace plat::media
