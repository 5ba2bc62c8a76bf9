// The GStreamer backends this library hands to the layer
// (media/internal/GstLibrary.h): new ones for each call.
#pragma once

#include "media/internal/InputGraph.h"
#include "media/internal/MediaBackend.h"

#include <memory>

namespace plat::media {

std::shared_ptr<IMediaBackend> MakeGstMediaBackend();  // GstGraph.cpp
std::shared_ptr<IInputBackend> MakeGstInputBackend();  // GstInputGraph.cpp

}  // namespace plat::media
