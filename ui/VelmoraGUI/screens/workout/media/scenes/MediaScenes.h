// Scenes of the media windows for the look references and the page gallery:
// each shows the iPod or the USB window on a page with the workout page's
// background, in one of its views, brought there by the reports a controller
// sends (through the page, as the workout page passes them on).
//
// The caller has set up what the main window sets up at start-up (see
// WindowBaseScenes.h) in the current screen size and language.
#pragma once

#include "foundation/controls/scenes/WindowBaseScenes.h"

// Every scene: the iPod window not connected, at the top level, in a track
// list with a row held down, now playing, loading; then the same of the USB
// window.
const std::vector<GalleryScene>& MediaScenes();
// The scenes whose texts are language strings (the iPod's status lines):
// looked at in German and Japanese too.
bool IsMediaStatusScene(const GalleryScene& scene);
