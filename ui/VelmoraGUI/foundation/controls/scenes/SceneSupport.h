// What the scenes share: the windows a scene keeps, places chosen on the
// large screen, and a page that paints as the console's pages do.
#pragma once

#include "WindowBaseScenes.h"
#include "foundation/MemoryDC.h"
#include "foundation/controls/windows/ImageButton.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <memory>
#include <vector>

namespace scenes {

// A place chosen on the large screen, scaled to the screen in use.
inline POINT At(int x, int y) {
    return POINT{x * CSystemSettings::GetScreenWidth() / 1368, y * CSystemSettings::GetScreenHeight() / 768};
}

// The scene's windows, destroyed newest first.
class Windows : public SceneWindows {
public:
    ~Windows() override {
        while (!_windows.empty()) _windows.pop_back();
    }
    template <class T>
    T* Keep(std::unique_ptr<T> window) {
        T* raw = window.get();
        _windows.push_back(std::move(window));
        return raw;
    }

private:
    std::vector<std::unique_ptr<CWnd>> _windows;
};

// A page as the console's pages paint: the background, then the outside
// captions of its buttons.
template <class Base>
class CaptionedPage : public Base {
public:
    using Base::Base;
    void DrawContent(HDC dc) override {
        for (CImageButton* button : this->_buttons) button->DrawOutsideCaption(dc, 0, 0);
    }
};

}  // namespace scenes
