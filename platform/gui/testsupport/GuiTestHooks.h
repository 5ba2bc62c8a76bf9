// What tests above the layer may reach of the GUI layer's insides, and what
// for. Tests of the layer itself include its internal headers directly.
//
// - plat::ConfigureScreen (gui/internal/Screen.h): the headless screen's size,
//   for code that only reads it (GetSystemMetrics) and needs no GuiTestFixture.
// - plat::VideoOverlayGetState (gui/internal/VideoOverlay.h): what the video
//   overlay shows, for the playback and AV input libraries that feed it.
// - plat::DisplayStart, DisplayStop, DisplayHandOverCount
//   (gui/internal/Display.h): a display for a test of its own, and how many
//   times drawing was handed to it at once (GdiFlush), for the popups' frames.
// - plat::InjectKey (gui/internal/Input.h): a console key as the keyboard
//   gives it, for the program's message loop.
// - plat::CalibrationTargets (gui/internal/TouchCalibration.h): where the
//   touch calibration screen's targets are, for tests that touch them.
#pragma once

#include "gui/internal/Display.h"
#include "gui/internal/Input.h"
#include "gui/internal/Screen.h"
#include "gui/internal/TouchCalibration.h"
#include "gui/internal/VideoOverlay.h"
