// Scenes of the menu-screen base and the Wi-Fi panel for the look
// references and the page gallery, built as WindowBaseScenes.h says (the
// caller's screen size, language, image library and layout metrics):
//   menu-page   a menu page as the classic-programs page fills it: the status
//               icon online, four value fields and the program buttons
//   wifi-panel  the Wi-Fi panel over a menu page on the second page of nine
//               networks, with the row being joined and the network in use
// The Wi-Fi scene writes the simulated radio of the device root and reads it
// with a client of its own; each scene puts the shared Wi-Fi status back as
// it was when its windows go.
#pragma once

#include "WindowBaseScenes.h"

#include <string>
#include <vector>

constexpr int kMenuSceneCount = 2;
const std::vector<GalleryScene>& MenuScenes();

// The radio lines of the wifi-panel scene's nine networks.
const std::vector<std::string>& MenuSceneRadio();
