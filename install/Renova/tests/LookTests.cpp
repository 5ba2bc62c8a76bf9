// How the status window looks on both screens, against the references in
// looks/ (VELMORA_UPDATE_LOOKS=1 remakes them): a finished update pass, the
// red error of a recovery that is refused, and the no-room warning with its
// Skip button.
#include "MonitorFixture.h"

#include "CoreTestHooks.h"
#include "LayoutCheck.h"
#include "LookCheck.h"

namespace renovatest {
namespace {

struct Screen {
    int width, height;
};

class StatusWindowLooks : public MonitorFixture, public ::testing::WithParamInterface<Screen> {
protected:
    StatusWindowLooks() : MonitorFixture(GetParam().width, GetParam().height) {}
    // The layout check runs beside the look, on the same scene.
    ::testing::AssertionResult LooksLike(const std::string& scene) {
        const std::string reference = std::string(RENOVA_TEST_DIR) + "/looks/" + scene + "-" +
                                      std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) +
                                      ".png";
        EXPECT_TRUE(testsupport::ScreenLayoutHolds(reference));
        return testsupport::ScreenLooksLike(reference);
    }
};

TEST_P(StatusWindowLooks, AFinishedPass) {
    WriteFile("Nand Flash/RQ773.exe", "console");
    WriteCounter(Counter(0));
    WriteFile("hdd/notes.txt", "notes");
    WriteScript("<title>Velmora Software Update</title><titlesize>40</titlesize>"
                "<removetext>The update is complete. Please remove the USB drive; the console will restart.</removetext>"
                "<removetextsize>29</removetextsize>"
                "<FileIO><CopyFile src=\"\\hdd\\notes.txt\" dest=\"\\NAND\\notes.txt\"/></FileIO>");
    ConsoleUp();
    Start();
    PastStartWait();
    DriveArrives();
    ASSERT_TRUE(RunUntil([&] { return monitor->_passRan.load(); }));
    EXPECT_TRUE(LooksLike("pass"));
}

TEST_P(StatusWindowLooks, ARefusedRecovery) {
    WriteFile("NAND/Backup/RQ773.exe", "console");
    WriteCounter(Counter(3));
    Start();
    PastStartWait();
    EXPECT_TRUE(LooksLike("error"));
}

TEST_P(StatusWindowLooks, TheNoRoomWarning) {
    plat::SetDiskSpaceOverride(L"NAND", 0, 1ull << 30);
    plat::SetDiskSpaceOverride(L"Storage Card", 0, 1ull << 30);
    ConsoleUp();
    Start();
    PastStartWait();
    EXPECT_TRUE(LooksLike("no-space"));
}

INSTANTIATE_TEST_SUITE_P(Screens, StatusWindowLooks, ::testing::Values(Screen{1368, 768}, Screen{1024, 600}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace renovatest
