// Scenes of the user page's widgets and of the text-entry controls, for the
// look references and the page gallery: each builds its windows over the
// menu pages' background on a full-screen parent, in the current screen size
// and language (set up by the caller as for WindowBaseScenes.h).
#pragma once

#include "foundation/controls/scenes/WindowBaseScenes.h"

// keyboard-caps, keyboard-digits, keyboard-symbols-masked, entry-pads,
// calendar-summary, chart-scrolled, info-popup, terms-first-page,
// terms-last-page.
const std::vector<GalleryScene>& UserWidgetScenes();
