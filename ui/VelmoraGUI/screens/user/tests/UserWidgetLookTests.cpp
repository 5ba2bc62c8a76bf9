// The look of the user widgets' scenes on both screens in English, German
// and Japanese, against the references in looks/ (VELMORA_UPDATE_LOOKS=1
// remakes them).
#include "LayoutCheck.h"
#include "LookCheck.h"
#include "UserWidgetScenes.h"
#include "UserWidgetsTestSupport.h"

namespace {

struct LookCase {
    int width, height;
    int language;
    const char* code;
};

class UserWidgetLook : public controlstest::WindowTest, public ::testing::WithParamInterface<LookCase> {
protected:
    UserWidgetLook() : WindowTest(GetParam().width, GetParam().height) { UseConsolePacks(GetParam().language); }

    void Check(int index) {
        const GalleryScene& scene = UserWidgetScenes()[(size_t)index];
        std::unique_ptr<SceneWindows> windows = scene.build(Main(), [this] { Pump(); });
        Pump();
        const LookCase& c = GetParam();
        const std::string reference = std::string(VELMORA_USER_TEST_DIR) + "/looks/" + scene.name + "-" +
                                      std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + c.code + ".png";
        EXPECT_TRUE(testsupport::ScreenLooksLike(reference));
        EXPECT_TRUE(testsupport::ScreenLayoutHolds(reference));
    }
};

TEST_P(UserWidgetLook, KeyboardCaps) { Check(0); }
TEST_P(UserWidgetLook, KeyboardDigits) { Check(1); }
TEST_P(UserWidgetLook, KeyboardSymbolsMasked) { Check(2); }
TEST_P(UserWidgetLook, EntryPads) { Check(3); }
TEST_P(UserWidgetLook, CalendarWithAWeekAndFitnessTestSummary) { Check(4); }
TEST_P(UserWidgetLook, ScrolledChart) { Check(5); }
TEST_P(UserWidgetLook, InfoPopup) { Check(6); }
TEST_P(UserWidgetLook, TermsFirstPage) { Check(7); }
TEST_P(UserWidgetLook, TermsLastPage) { Check(8); }

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, UserWidgetLook,
                         ::testing::Values(LookCase{1368, 768, 0, "en"}, LookCase{1368, 768, 1, "de"},
                                           LookCase{1368, 768, 7, "ja"}, LookCase{1024, 600, 0, "en"},
                                           LookCase{1024, 600, 1, "de"}, LookCase{1024, 600, 7, "ja"}),
                         [](const ::testing::TestParamInfo<LookCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                    info.param.code;
                         });

}  // namespace
