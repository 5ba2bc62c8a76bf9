// The gallery's sheets: each draws one view of a page, for one screen size,
// onto a canvas of that screen's size (or its own). A wave's sheets live in
// one file with one list function, which main.cpp joins to the others.
#pragma once

#include "SheetCanvas.h"

#include <functional>
#include <string>
#include <vector>

struct CLayoutMetrics;
struct GalleryScene;

struct SheetContext {
    const CLayoutMetrics& metrics;
    HMODULE images;  // the screen's image library
    bool large;
};

struct Sheet {
    std::string name;
    // Draws the sheet; the canvas is made of the returned size first.
    SIZE (*size)(const SheetContext&);
    std::function<void(const SheetContext&, SheetCanvas&)> draw;
};

// The layout metrics' sheets: each page background with the origins and
// rectangles of its members outlined and named, and the track path over its
// picture.
std::vector<Sheet> LayoutSheets();
// The window bases' scenes, real windows in three languages: image buttons in
// every caption placement and state, a page under the safety-key notice.
std::vector<Sheet> WindowBaseSheets();

// A scene of real windows on a headless screen of the canvas's size, with
// what the main window sets up at start-up in `language`, copied onto the
// canvas.
void DrawGalleryScene(const SheetContext& context, SheetCanvas& canvas, const GalleryScene& scene, int language);
// One sheet a scene of `scenes` and language (English, German, Japanese),
// named "<scene>-<en|de|ja>", the screen's size.
std::vector<Sheet> SceneSheets(const std::vector<GalleryScene>& scenes);
// The user page's widgets and the text-entry controls in English, German and
// Japanese (UserWidgetScenes.h).
std::vector<Sheet> UserWidgetSheets();
// The user page in its views (UserPageScenes.h), in the same languages.
std::vector<Sheet> UserPageSheets();

// The home page (HomeSheets.cpp): the page, its user list, locked and out of
// order, in English, German and Japanese.
std::vector<Sheet> HomeSheets();

// The popups' scenes (PopupScenes.h) in English, German and Japanese: the
// message popup, the zoom popup and the question popup's modes.
std::vector<Sheet> PopupSheets();

// PageGallery --interactive [--size WxH] [--language en|de|ja]
// [--display ...]: the popup playground on the display until its window is
// closed. Prints "ready" and the centres of its buttons ("message-button <i>
// <x> <y>", "zoom-button <x> <y>"), then after every message that handed
// frames to the display "frames <total> message-popup <shown|hidden>" and,
// while the popup shows, the centre of its close button ("close-button <x>
// <y>"). The packs are laid out in the device root already.
int RunInteractive(int argc, char** argv);

// The value controls' scenes (ValueControlScenes.h) in English, German and
// Japanese: keypad gauge and key faces, the confirmation blink, the level
// sliders beside a step line.
std::vector<Sheet> ValueControlSheets();
// The workout page's widgets (WorkoutWidgetScenes.h) in English, German and
// Japanese.
std::vector<Sheet> WorkoutWidgetSheets();
// The workout page itself (WorkoutPageScenes.h) in English, German and
// Japanese.
std::vector<Sheet> WorkoutPageSheets();

// PageGallery --interactive-keypad [--size WxH] [--language en|de|ja]
// [--display KIND]: a keypad (step 0.5, 0 to 40) on the display until its
// window is closed. Prints "ready", the centres of its up button, its
// key-face button and keys ("up <x> <y>", "key-face <x> <y>", "key <index>
// <x> <y>", window coordinates), then "value <value> <ms>" for every step
// (ms since ready), "shown <text> <ms>" whenever the value text changes and
// "changed <value>" for every WM_VALUE_CHANGED. The packs are laid out in
// the device root already.
int RunKeypadPlayground(int argc, char** argv);

// PageGallery --interactive-entry [--size WxH] [--language en|de|ja]
// [--display KIND]: the on-screen keyboard (letters, empty) and, once it has
// given its result, the entry pad in date mode (01/01/2001) on the display
// until its window is closed. Prints "ready" and the centres of the
// keyboard's keys ("key <index> <x> <y>", window coordinates), then "text
// <ms> <text>" whenever the keyboard's text changes (ms since ready), "done
// <text>" for its Done or "closed" for its close; when the pad opens, "pad
// <text>" and "pad-key <index> <x> <y> <caption>" (caption "back" and "done"
// for those keys), then "pad <text>" for each change, and as the pad closes
// "accepted <text>" for a date it takes, "rejected" for one it refuses, and
// "pad closed".
int RunEntryPlayground(int argc, char** argv);

// The media windows' scenes (MediaScenes.h): the iPod and the USB window in
// each of their views, the iPod's status texts in three languages.
std::vector<Sheet> MediaSheets();

// The menu screens' scenes (MenuScenes.h) in English, German and Japanese:
// a menu page with its fields and programs, the Wi-Fi panel joining.
std::vector<Sheet> MenuSheets();
// The region and first-boot set-up pages' scenes (FirstBootScenes.h) in
// English, German and Japanese: the five steps, the key keyboard, the three
// tabs and the club page.
std::vector<Sheet> FirstBootSheets();

// PageGallery --interactive-menu [--device-root DIR] [--size WxH] [--language
// en|de|ja] [--display KIND]: a menu page with the Wi-Fi panel on the display
// and the Wi-Fi client on the device root's simulated radio (velmora-sim
// radio ... edits it) until its window is closed. Prints "ready" and
// "device-root <path>", then whenever it changes what the panel shows: "row
// <i> <x> <y> <ssid>" for each listed network (its centre on the screen) and
// "link <state>" (the client's, which takes networks once it has found its
// adapter: 1 and above), "status <0|1> <ssid>" (connected, and to which
// network); "report done",
// "report need-key" or "report manual" for each report of the panel.
int RunMenuPlayground(int argc, char** argv);

// The program set-up pages' scenes (SetupScenes.h) in English, German and
// Japanese: the classic programs and the custom editor, the sprint levels,
// the fitness-test, constant-watts, goal and heart-rate pages, the courses.
std::vector<Sheet> SetupSheets();
// The settings and service page (SettingsScenes.h) in English, German and
// Japanese: About, Defaults with the pad, Region with the languages, both
// logs, the factory-reset question; the Settings section and the engineering
// test page's modes.
std::vector<Sheet> SettingsSheets();
