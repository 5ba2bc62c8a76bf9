// Scenes of the program set-up pages for the look references and the page
// gallery, built as WindowBaseScenes.h says (the caller's screen size,
// language, image library and layout metrics). Each sets the machine, the
// units and a guest of 150 lb (70 kg) for its own time and puts them back
// when its windows go; the custom lists are the scene's own, in memory.
//   setup-manual            the classic programs, Manual on a treadmill
//   setup-custom-stage      Custom 1 with its third stage on show
//   setup-cool-down         Custom 1 with the cool-down on show
//   setup-level-treadmill   the sprint levels, Elite level 18 on a treadmill
//   setup-level-bike        the sprint levels, Intermediate level 7 on a bike
//   setup-fitness-test      the fitness test on a treadmill
//   setup-constant-watts    constant watts on a bike
//   setup-goal-race         the 5 km race on a treadmill at 6.0 mph
//   setup-calorie-goal      the calorie goal on a climbing trainer
//   setup-heart-rate        85 % of the maximum heart rate at age 30
//   setup-course-list       three courses, the second on show
//   setup-course-detail     the second course chosen, its fields
//   setup-course-empty      no courses
//   setup-course-first      three courses, the first on show
// The course scenes write their courses under "\Nand\Qv" of the device root.
#pragma once

#include "foundation/controls/scenes/WindowBaseScenes.h"

#include <vector>

constexpr int kSetupSceneCount = 14;
const std::vector<GalleryScene>& SetupScenes();
