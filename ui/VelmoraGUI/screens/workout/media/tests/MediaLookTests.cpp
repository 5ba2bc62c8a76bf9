// The media windows' scenes on both screens, their layout in every
// language, their look against the references in looks/
// (VELMORA_UPDATE_LOOKS=1 remakes them): every scene in English, the iPod's
// status lines in German and Japanese too.
#include "foundation/controls/tests/SceneLook.h"
#include "screens/workout/media/scenes/MediaScenes.h"

namespace {

class MediaLook : public controlstest::SceneLookTest {
protected:
    MediaLook() : SceneLookTest(VELMORA_MEDIA_TEST_DIR) {}
};

TEST_P(MediaLook, LooksLikeItsReference) { Check(); }

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, MediaLook,
                         controlstest::SceneCases(MediaScenes(),
                                                  [](const GalleryScene& scene) {
                                                      return IsMediaStatusScene(scene)
                                                                 ? controlstest::ScreensAndLanguages()
                                                                 : controlstest::ScreensWithEnglishReferences();
                                                  }),
                         controlstest::SceneCaseName);

}  // namespace
