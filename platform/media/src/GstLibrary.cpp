// Loading the GStreamer backends' library.
#include "media/internal/GstLibrary.h"

#include "core/Debug.h"
#include "media/internal/OnceThread.h"

#include <dlfcn.h>

namespace plat::media {
namespace {

// The folder this library was loaded from, with its final slash; empty when
// unknown (dlopen then searches for the bare name).
std::string OwnFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname) return {};
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// dlerror's text names the file and what is wrong with it.
void ReportNoLibrary(const std::string& file, const char* why) {
    NKDbgPrintfW(L"PlatformMedia: no GStreamer backends, no media graph can be made: %hs\r\n",
                 why ? why : file.c_str());
}

}  // namespace

GstBackends LoadGstBackends(const std::string& file) {
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        ReportNoLibrary(file, dlerror());
        return {};
    }
    auto create = reinterpret_cast<decltype(&PlatformMediaGst_CreateBackends)>(dlsym(library, kGstBackendsFactory));
    if (!create) {
        ReportNoLibrary(file, dlerror());
        dlclose(library);
        return {};
    }
    GstBackends backends;
    create(&backends);
    return backends;
}

const GstBackends& GstLibraryBackends() {
    static const GstBackends backends = LoadGstBackends(OwnFolder() + kGstLibraryFile);
    return backends;
}

void WarmUpGstLibrary() {
    static OnceThread loading;
    loading.Start([] {
        if (const std::shared_ptr<IMediaBackend>& backend = GstLibraryBackends().media) backend->WarmUp();
    });
}

std::shared_ptr<IMediaBackend> GStreamerBackend() { return GstLibraryBackends().media; }

std::shared_ptr<IInputBackend> GStreamerInputBackend() { return GstLibraryBackends().input; }

}  // namespace plat::media
