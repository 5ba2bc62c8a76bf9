// The layout check of the look tests: no text outside the box it belongs to
// or under another control, no two sibling windows over each other, no
// window that lets a sibling's picture show through it, on the screen as it
// is now.
//
// Built on what the GUI layer knows, not on pixels: the window tree, the
// record of every text drawn and of which window painted each pixel of the
// screen (gui/internal/TextTrace.h), which a program linking this check keeps
// from its start, taken together as a scene (gui/internal/LayoutScene.h).
//
// - A text is outside its box when its layout passes the rectangle
//   DrawTextW was given (a degenerate rectangle with DT_NOCLIP is an anchor
//   point, not a box): across, the pen's advances; down, the glyphs' ink of
//   a clipped text, the lines' cells of an unclipped one. It is cut when its
//   ink passes what of its window can show (its client area inside its
//   ancestors'), or the screen.
// - A text lies under a child window when a visible child of the window that
//   drew it stands over its ink and keeps that part off the screen: a child
//   that composes the parent's picture under its own (a see-through child)
//   shows the text and hides nothing. The finding says how much shows.
// - A text is below the floor when its font is smaller than kTextFloorLatin
//   or kTextFloorCjk.
// - Two visible children of one parent (or two visible top-level windows)
//   whose rectangles intersect overlap, unless the pair is in the short list
//   of deliberate overlaps in LayoutCheck.cpp; a window in that list stands
//   over texts of its parent as it may.
// - A window shows a sibling through when pixels of what of it shows were
//   painted last by a sibling below it (or a window inside one, or one since
//   closed): its paint left them alone.
//
// Rule for texts seen through another window: a window composing its
// picture over its parent's copies the parent's text as the parent drew it;
// such a copy is judged as the parent's text, once, in the parent.
#pragma once

#include "gui/internal/LayoutScene.h"
#include "gui/internal/Png.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

// The smallest text a person reads, as the cell height of its font: a font
// of the ANSI character set (Latin faces: 7- to 8-pixel capitals at 12), of
// any other (Chinese and Japanese faces: 12-pixel characters at 12). A shown
// text drawn smaller is a finding ("text ... in <class> below the floor").
// The console's layout metrics hold the same floor (TextFloorMetrics).
constexpr int kTextFloorLatin = 12;
constexpr int kTextFloorCjk = 12;

// Each finding on a line of its own, naming the window (C++ class, window
// class, caption, id, screen rectangle), the text and both rectangles.
std::vector<std::string> LayoutFindings();
// Of a scene and the screen's picture at its moment.
std::vector<std::string> LayoutFindings(const plat::LayoutScene& scene, const plat::PngImage& picture);
// Success when every finding is a fault known and still open: listed for
// this scene (the look reference's file name without its folder and .png) in
// tests/layout-open.txt, as "<scene> | <key> | <reason>" where the key is
// the stable part of a finding (text "<text>" in <class>, text "<text>" in
// <class> under <class "caption">, overlap <class "caption"> and <class
// "caption">, or <class "caption"> shows <class "caption"> through). A
// finding not listed fails, and so does a listed line of the scene that no
// longer occurs (fixed: the line goes). A listed scene ending in "-*"
// (button-sheet-1368x768-*) stands for the scene in all nine languages, and
// a quoted "*" in a key for any text (text "*" in CMessageTicker on a line:
// the ticker's message in each language); such a line goes when the list is
// made again and no language finds it.
// With VELMORA_LAYOUT_FINDINGS set, every finding is also appended to that
// file as "<scene>: <finding>". With VELMORA_LAYOUT_OPEN_WRITE set, the
// check passes and appends the scene's findings to that file as lines of the
// list (reasons kept from the list, else what the finding is): the list made
// again from the current findings (scripts/layout-open-list). A failing
// check writes the screen to the look output folder as
// <scene>.layout.png (every check does with VELMORA_LAYOUT_PICTURES set).
::testing::AssertionResult ScreenLayoutHolds(const std::string& reference);
// The same against another list file.
::testing::AssertionResult ScreenLayoutHolds(const std::string& reference, const std::string& openList);
// A scene taken elsewhere (a device program's snapshot), under a scene name
// of its own.
::testing::AssertionResult SceneLayoutHolds(const plat::LayoutScene& scene, const plat::PngImage& picture,
                                            const std::string& sceneName);

}  // namespace testsupport
