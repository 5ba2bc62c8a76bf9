// Scenes of the workout page's widgets, for the look references and the page
// gallery: each builds its widgets at their places of the layout on a
// full-screen page over the workout page's background (kWorkoutBackground), in the
// current screen size and language (set up by the caller as for
// WindowBaseScenes.h).
#pragma once

#include "foundation/controls/scenes/WindowBaseScenes.h"

// bar-chart-empty, bar-chart-half-way, heart-rate-graph, fitness-test-graph,
// track-view-with-bar, track-view-marker-only, notice-box, value-box-127,
// value-box-345, value-box-346, value-box-347, banner-mode-0,
// banner-mode-1, banner-mode-2, ticker.
const std::vector<GalleryScene>& WorkoutWidgetScenes();
