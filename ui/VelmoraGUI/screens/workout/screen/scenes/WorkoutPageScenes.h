// Scenes of the workout page itself, for the look references and the page
// gallery: the whole page on the caller's main window in the current screen
// size and language, a workout under way with readouts filled.
#pragma once

#include "foundation/controls/scenes/WindowBaseScenes.h"

// page-countdown, page-workout-level-box, page-program-track,
// page-program-heart-rate, page-program-bar-chart, page-program-fitness-test,
// page-program-course, page-program-climber, page-simple, page-media-chooser,
// page-locked, page-paused, page-heart-rate-notice, page-safety-notice,
// page-ipod-panel.
const std::vector<GalleryScene>& WorkoutPageScenes();
