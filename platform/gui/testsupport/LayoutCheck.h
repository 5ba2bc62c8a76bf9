// The layout check of the look tests: no text outside the box it belongs to,
// no two sibling windows over each other, on the screen as it is now.
//
// Built on what the GUI layer knows, not on pixels: the window tree and the
// record of every text drawn (gui/internal/TextTrace.h), which a program
// linking this check keeps from its start. A text is outside its box when
// its layout passes the rectangle DrawTextW was given (a degenerate
// rectangle with DT_NOCLIP is an anchor point, not a box): across, the pen's
// advances; down, the glyphs' ink of a clipped text, the lines' cells of an
// unclipped one. It is cut when its ink passes what of its window can show
// (its client area inside its ancestors'), or the screen. Two visible children of one
// parent (or two visible top-level windows) whose rectangles intersect
// overlap, unless the pair is in the short list of deliberate overlaps in
// LayoutCheck.cpp.
//
// Rule for texts seen through another window: a window composing its
// picture over its parent's copies the parent's text as the parent drew it;
// such a copy is judged as the parent's text, once, in the parent.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

// Each finding on a line of its own, naming the window (C++ class, window
// class, caption, id, screen rectangle), the text and both rectangles.
std::vector<std::string> LayoutFindings();
// Success when every finding is a fault known and still open: listed for
// this scene (the look reference's file name without its folder and .png) in
// tests/layout-open.txt, as "<scene> | <key> | <reason>" where the key is
// the stable part of a finding (text "<text>" in <class>, or overlap <class
// "caption"> and <class "caption">). A finding not listed fails, and so does
// a listed line of the scene that no longer occurs (fixed: the line goes).
// With VELMORA_LAYOUT_FINDINGS set, every finding is also appended to that
// file as "<scene>: <finding>". With VELMORA_LAYOUT_OPEN_WRITE set, the
// check passes and appends the scene's findings to that file as lines of the
// list (reasons kept from the list, else what the finding is): the list made
// again from the current findings (scripts/layout-open-list).
::testing::AssertionResult ScreenLayoutHolds(const std::string& reference);
// The same against another list file.
::testing::AssertionResult ScreenLayoutHolds(const std::string& reference, const std::string& openList);

}  // namespace testsupport
