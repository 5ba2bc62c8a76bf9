// Where a media window puts its parts: one set per window and screen size,
// read from the layout metrics when the window is created.
//
// The iPod window always takes the media set; the USB window takes its own
// set on the large screen and the iPod window's on the 10-inch screen, so
// there both windows write the same video rectangle and the last one shown
// decides it. The video rectangle is a member of g_layoutMetrics, rewritten
// on the GUI thread at each showing; its address travels in
// WM_MEDIA_SET_VIDEO_RECT and the controller reads it on its own thread.
#pragma once

#include "core/Types.h"

#include <array>

struct MediaPlaces {
    RECT pane;  // the content pane, in the window's coordinates
    RECT* video;  // the video rectangle of the layout metrics that the window rewrites
    std::array<POINT, 4> buttons;  // back (and close), next, previous, play
    POINT title;
    POINT progress;  // the now-playing progress bar, in the pane's coordinates
};

MediaPlaces IpodMediaPlaces();
MediaPlaces UsbMediaPlaces();

// The whole screen (full-screen video) and the video area above the readout
// strip, both of the layout metrics.
const RECT* ScreenRect();
const RECT* FullScreenVideoRect();
