// The library's factory, the one function the layer takes from it.
#include "GstBackends.h"

#include "media/internal/GstLibrary.h"

extern "C" void PlatformMediaGst_CreateBackends(plat::media::GstBackends* backends) {
    backends->media = plat::media::MakeGstMediaBackend();
    backends->input = plat::media::MakeGstInputBackend();
}
