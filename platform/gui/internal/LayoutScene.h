// What the layout check of the look tests judges, taken at one moment: the
// window tree as it stands, the texts on the screen and who painted the
// pixels of each window (gui/internal/TextTrace.h, which must be running).
//
// Taken on the GUI thread, or while it waits: in a test program, or in a
// device program at each screen snapshot (a scene file beside the picture,
// `<program>.layout`, written when VELMORA_LAYOUT_TRACE is set; see
// ProgramStart.cpp), so that a whole-device session is judged as the look
// tests are.
#pragma once

#include "gui/internal/TextTrace.h"

#include <string>
#include <vector>

namespace plat {

struct SceneWindow {
    HWND hwnd = nullptr;
    HWND parent = nullptr;
    std::string kind;  // C++ class of its class-library object, else its window class
    std::wstring className, caption;
    UINT_PTR id = 0;
    bool visible = false;        // it and its ancestors
    RECT rect{};                 // screen coordinates
    RECT showable{};             // its client area inside its ancestors' and the screen
    std::vector<HWND> children;  // top first
    // Pixels of what of it shows that other windows (or none) painted last.
    std::vector<PaintedBy> paintedByOthers;
    // The framebuffer around and in it: the share (percent) of the one-pixel
    // ring round its rectangle that holds the video colour key, and its four
    // corner pixels (top left, top right, bottom left, bottom right).
    int videoAround = 0;
    COLORREF corners[4]{};
};

struct LayoutScene {
    RECT screen{};
    RECT video{};                      // where the video shows (empty: none); its frames are no layout
    std::vector<HWND> top;             // the top-level windows, top first
    std::vector<SceneWindow> windows;  // every window of the tree, parents before children
    std::vector<TracedText> texts;     // on the screen
    const SceneWindow* Find(HWND hwnd) const;
};

// The scene now.
LayoutScene CaptureLayoutScene();
// A scene as text and back (a file of a device program's snapshot).
std::string WriteLayoutScene(const LayoutScene& scene);
bool ReadLayoutScene(const std::string& text, LayoutScene* scene);

}  // namespace plat
