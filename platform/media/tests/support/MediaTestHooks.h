// What tests above the layer may reach of the media family's insides, and
// what for. Tests of the layer itself include its internal headers directly.
//
// - plat::media::FakeMediaBackend and SetMediaBackend
//   (media/internal/FakeMediaGraph.h): scripted playback graphs, for the logic
//   of the playback libraries and the media controllers without GStreamer.
// - plat::media::FakeInputBackend and SetInputBackend
//   (media/internal/FakeInputGraph.h): scripted AV input filter graphs, for
//   the AV input library and the controllers that hold it.
#pragma once

#include "media/internal/FakeInputGraph.h"
#include "media/internal/FakeMediaGraph.h"
