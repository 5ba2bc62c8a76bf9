// The look harness: whole-screen (or whole-image) comparison with a reference
// PNG, within a tolerance.
//
// A pixel differs when one of its channels is off by more than
// `channel`; the look holds while at most `share` of the pixels differ
// (share 0: none may). On a failure the actual image and a diff image
// (differing pixels red over a grey copy of the actual) are written to the
// look output folder as <reference name>.actual.png and .diff.png, and the
// message names them. The folder is VELMORA_LOOK_OUTPUT, else "look-output"
// in the test's working folder (ctest runs a test program in its build folder).
//
// References are made by running the tests with VELMORA_UPDATE_LOOKS=1: each
// check then writes its actual image as the reference (making folders) and
// passes. A missing reference fails with a message saying so.
#pragma once

#include "gui/internal/Png.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

struct LookTolerance {
    int channel = 2;
    double share = 0.0;
};

::testing::AssertionResult LooksLike(const plat::PngImage& actual, const std::string& referencePath,
                                     const LookTolerance& tolerance = LookTolerance());
// The screen as the display shows it: framebuffer with the video overlay.
::testing::AssertionResult ScreenLooksLike(const std::string& referencePath,
                                           const LookTolerance& tolerance = LookTolerance());
// The same comparison without writing anything or a message: for a test
// that waits for a screen to reach its look.
bool LookMatches(const plat::PngImage& actual, const plat::PngImage& reference,
                 const LookTolerance& tolerance = LookTolerance());
std::string LookOutputFolder();
// The screen as the display shows it has no pixel of `colour` (the failure
// counts them and names the first).
::testing::AssertionResult ScreenShowsNo(COLORREF colour);

}  // namespace testsupport
