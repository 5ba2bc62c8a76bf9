// The look checks of the workout widgets and of the workout page: a scene
// of a list built on a headless screen of the case's size and language, its
// screen compared with looks/<scene>-<W>x<H>-<code>.png of this folder
// (VELMORA_UPDATE_LOOKS=1 remakes the references).
#pragma once

#include "foundation/controls/tests/SceneLook.h"

namespace workoutlook {

class SceneLook : public controlstest::SceneLookTest {
protected:
    SceneLook() : SceneLookTest(VELMORA_WORKOUT_TEST_DIR) {}
};

}  // namespace workoutlook
