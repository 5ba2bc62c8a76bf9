// GStreamer set-up shared by the graphs: initialisation, what is installed,
// and errors as HRESULTs (the sound sink: media/internal/SoundOutput.h).
#pragma once

#include "core/Types.h"

#include <gst/gst.h>

namespace plat::media {

// gst_init once per process; false when GStreamer cannot start.
bool EnsureGstreamer();
// EnsureGstreamer, the sound device probe and one element of every factory a
// playbin of the usual files makes (loading their plugins), on a detached
// thread, once a process.
void WarmUpGstreamer();
// Whether the caption parser and text overlay are installed.
bool CaptionsAvailable();
HRESULT HresultFromGstError(const GError* error);
// A decoded BGRx picture to the video overlay.
void PushVideoSample(GstSample* sample);
// The renderers take the display's video colour key only.
HRESULT CheckOverlayKey(LONG red, LONG green, LONG blue);

}  // namespace plat::media
