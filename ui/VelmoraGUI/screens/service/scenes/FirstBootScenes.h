// Scenes of the set-up pages for the look references and the page gallery,
// built as WindowBaseScenes.h says (the caller's screen size, language,
// image library and layout metrics):
//   first-boot-language   step 0, the current language chosen
//   first-boot-machine    step 1 of a bike, its model 2 chosen
//   first-boot-wifi       step 2 with seven networks, one row being joined
//                         and the network in use checked
//   first-boot-key        the masked keyboard asking for a network's key
//                         over the Wi-Fi step
//   first-boot-clock      step 3 with the time-zone selector open on zone 7
//   first-boot-summary    step 4
//   region-display, region-region, region-connection, region-club
//                         the region page's three tabs and its club page
//   region-languages      the region tab with its language list open
//   region-time-zones     the region tab with its time-zone popup open
// The scenes keep the pages' Wi-Fi status as it was when their windows go.
#pragma once

#include "foundation/controls/scenes/WindowBaseScenes.h"

#include <vector>

const std::vector<GalleryScene>& FirstBootScenes();
