// Scenes of the value controls for the look references and the page
// gallery, built as WindowBaseScenes.h says (the caller's screen size,
// language, image library and layout metrics; the windows live as long as
// the returned object). The level-slider scene writes the two settings it
// shows.
#pragma once

#include "WindowBaseScenes.h"

// Gauge faces in layouts 0, 2, 3, 5 and 6: previous and target markers and
// lines, a held button, a disabled keypad, read-only narrow bars.
std::unique_ptr<SceneWindows> BuildKeypadGauges(CWnd* parent, const std::function<void()>& pump);
// Key faces of the three key-face pictures: one with a typed entry, recall
// captions of several lengths.
std::unique_ptr<SceneWindows> BuildKeypadKeyFaces(CWnd* parent, const std::function<void()>& pump);
// A big drag waiting for confirmation, in both phases of the blink.
std::unique_ptr<SceneWindows> BuildKeypadConfirmation(CWnd* parent, const std::function<void()>& pump);
// The level slider in volume and in brightness mode.
std::unique_ptr<SceneWindows> BuildLevelSliders(CWnd* parent, const std::function<void()>& pump);

// All four, for the gallery.
const std::vector<GalleryScene>& ValueControlScenes();
