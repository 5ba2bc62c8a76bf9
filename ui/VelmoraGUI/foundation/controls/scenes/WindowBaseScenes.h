// Scenes of the window bases for the look references and the page gallery:
// each builds its windows on a full-screen parent, in the current screen
// size and language, and keeps them until the returned object goes.
//
// The caller has set up what the main window sets up at start-up: the back
// buffer, the image library of the screen size (g_imageModule), the
// language's strings and text styles, and the layout metrics. `pump` runs the
// caller's messages until nothing but timers is left; a scene runs it where
// it needs what is painted so far (an overlay takes the screen as it is).
#pragma once

#include "gui/CWnd.h"

#include <functional>
#include <memory>
#include <vector>

class SceneWindows {
public:
    virtual ~SceneWindows() = default;
};

struct GalleryScene {
    const char* name;  // a file-name stem: "button-sheet"
    std::unique_ptr<SceneWindows> (*build)(CWnd* parent, const std::function<void()>& pump);
};

// Image buttons in every caption placement, pressed, selected, faded and
// dimmed, on the menu pages' background.
std::unique_ptr<SceneWindows> BuildButtonSheet(CWnd* parent, const std::function<void()>& pump);
// A page with buttons under its page overlay showing the safety-key notice.
std::unique_ptr<SceneWindows> BuildSafetyKeyOverlay(CWnd* parent, const std::function<void()>& pump);

// Both, for the gallery.
const std::vector<GalleryScene>& WindowBaseScenes();
