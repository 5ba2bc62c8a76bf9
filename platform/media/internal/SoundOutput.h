// The sound output of the players on GStreamer (the media graphs and the
// course player): the machine's sound device when it has one, else a silent
// output that keeps time. Any thread; the device is probed once a process.
#pragma once

#include <gst/gst.h>

namespace plat::media {

// Whether the machine has a sound device (probed on the first call).
bool HaveSoundDevice();
// A new sink for a playbin's sound: the default sound sink when the machine
// has a sound device, else a fakesink that keeps time (a fakesink without
// sync runs ahead of the clock). nullptr when GStreamer lacks both.
GstElement* MakeAudioSink();

}  // namespace plat::media
