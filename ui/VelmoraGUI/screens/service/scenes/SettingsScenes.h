// Scenes of the settings and service page for the look references and the
// page gallery, each the real page on a full-screen parent in the current
// screen size and language (set up by the caller as for WindowBaseScenes.h).
// The log scenes write their events into the configuration database when
// the device root has one (the page reads the logs at every paint).
#pragma once

#include "foundation/controls/scenes/WindowBaseScenes.h"

// settings-about, settings-defaults-pad, settings-region-languages,
// settings-service-log, settings-error-log, settings-factory-question.
const std::vector<GalleryScene>& SettingsScenes();

// The Settings section and the engineering test page: settings-club-treadmill,
// settings-induction-bike, engineering-trace, engineering-keys,
// engineering-hardware-treadmill, engineering-hardware-bike. Each puts the
// machine it shows in the settings and the simulator, and back when it goes.
const std::vector<GalleryScene>& ServiceScenes();
