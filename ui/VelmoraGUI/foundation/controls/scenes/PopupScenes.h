// Scenes of the popups for the look references and the page gallery, built
// as WindowBaseScenes.h says (same caller set-up, same `pump`):
//   message-popup           the home page's programs under the message popup
//                           (title, wrapped body, action button), opened
//                           from the first information button
//   zoom-popup              the heart-rate zone chart over a menu page
//   question-resume         the question popup's modes over a menu page:
//   question-programs       0, 1, 1 in club mode, 2 on a bike, 3; mode 5
//   question-programs-club  over the workout page in its notice rectangle
//   question-goals-bike
//   question-yes-no
//   question-heart-rate
// A scene that changes a setting (club mode, machine type) puts it back when
// its windows go.
//
// The popup playground is the interactive scene: the home page's program
// tiles with their information buttons, each opening the shared message
// popup out of itself, and one more information button that opens the zoom
// popup. A person plays it on a desktop (PageGallery --interactive); tests
// tap it headless.
#pragma once

#include "WindowBaseScenes.h"

#include <memory>
#include <vector>

constexpr int kPopupSceneCount = 8;
const std::vector<GalleryScene>& PopupScenes();

class PopupPlayground : public SceneWindows {
public:
    // The centres of the information buttons that open the message popup,
    // in screen coordinates.
    virtual const std::vector<POINT>& MessageButtons() const = 0;
    // The centre of the one that opens the zoom popup.
    virtual POINT ZoomButton() const = 0;
};

// On a full-screen parent, with the caller's set-up; shown and painted.
std::unique_ptr<PopupPlayground> BuildPopupPlayground(CWnd* parent, const std::function<void()>& pump);
