// The home page's attract part on its own, over a stand-in page window: the
// video lists it reads, what starts it and what it leaves armed on the
// page's window when it starts, stops or may not run.
#include "ConsoleTestSupport.h"
#include "TestWindow.h"
#include "app/HomeAttract.h"
#include "foundation/MemoryDC.h"
#include "playback/DemoPlayer.h"
#include "settings/SystemSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class HomeParts : public guitest::GuiTestFixture {
protected:
    HomeParts() {
        PlatformDebug_BeginCapture();  // settings written without a database say so
        CreateBackBuffer(kDefaultWidth, kDefaultHeight);
        _main.Create(nullptr, RECT{0, 0, kDefaultWidth, kDefaultHeight}, WS_VISIBLE | WS_POPUP);
        page.Create(CWnd::FromHandle(_main.Hwnd()), 0, 0, kDefaultWidth, kDefaultHeight);
        page.Show();
    }
    ~HomeParts() override {
        attract.reset();
        page.DestroyWindow();
        _systemSettings.SetEUP(false);
        _systemSettings.SetOutOfOrder(false);
        FreeBackBuffer();
        PlatformDebug_EndCapture();
    }

    // Files the demo player cannot play, named as videos or not.
    void PutFiles(const std::string& folder, const std::vector<std::string>& names) {
        std::filesystem::create_directories(DeviceRoot().HostPath(folder));
        for (const std::string& name : names) DeviceRoot().WriteHostFile(folder + "/" + name, "not a video");
    }
    CHomeAttract& Make() {
        attract = std::make_unique<CHomeAttract>();
        attract->Create(page);
        return *attract;
    }
    // Whether the timer ran on the page's window (it does not after this).
    bool Armed(UINT_PTR id) { return ::KillTimer(page.m_hWnd, id) != FALSE; }

    CBaseWnd page;
    std::unique_ptr<CHomeAttract> attract;

private:
    guitest::TestWindow _main{RGB(0, 0, 0)};
};

TEST_F(HomeParts, TheListsHoldTheVideosOfBothFoldersBreadthFirst) {
    PutFiles("Nand/Demo", {"a.mp4", "notes.txt"});
    PutFiles("Nand/Demo/more", {"c.MOV", "c.avi"});
    PutFiles("Storage Card/Demo", {"card.mov"});
    PutFiles("Storage Card/Qv", {"course.mp4"});
    CHomeAttract& part = Make();
    EXPECT_EQ(part.DemoList(), (std::vector<std::wstring>{L"\\Nand\\Demo\\a.mp4", L"\\Nand\\Demo\\more\\c.MOV",
                                                          L"\\Storage Card\\Demo\\card.mov"}));
    EXPECT_EQ(part.CourseVideoList(), std::vector<std::wstring>{L"\\Storage Card\\Qv\\course.mp4"});
}

// Started, the panel shows and the poll runs instead of the quarter hour;
// stopped, the quarter hour runs again. The course videos stand in for
// missing demos; with no video at all nothing starts.
TEST_F(HomeParts, AStartShowsThePanelAndPollsAStopArmsTheQuarterHourAgain) {
    CHomeAttract& empty = Make();
    empty.RestartTimer();
    empty.Start();
    EXPECT_FALSE(empty.IsShowing());
    EXPECT_TRUE(Armed(TIMER_ATTRACT));
    EXPECT_FALSE(Armed(TIMER_DEMO_NEXT));

    PutFiles("Nand/Qv", {"course.mp4"});
    CHomeAttract& part = Make();
    part.RestartTimer();
    part.Start();
    EXPECT_TRUE(part.IsShowing());
    EXPECT_EQ(DemoPlayer::_video, L"\\Nand\\Qv\\course.mp4");
    EXPECT_FALSE(Armed(TIMER_ATTRACT));
    EXPECT_TRUE(Armed(TIMER_DEMO_NEXT));
    part.Stop();
    EXPECT_FALSE(part.IsShowing());
    EXPECT_FALSE(DemoPlayer::IsVideoPlaying());
    EXPECT_TRUE(Armed(TIMER_ATTRACT));
}

TEST_F(HomeParts, WithEnergySavingOrOutOfOrderNothingStartsAndNothingIsArmed) {
    PutFiles("Nand/Demo", {"a.mp4"});
    for (bool eup : {true, false}) {
        SCOPED_TRACE(eup ? "EUP" : "out of order");
        _systemSettings.SetEUP(eup);
        _systemSettings.SetOutOfOrder(!eup);
        CHomeAttract& part = Make();
        EXPECT_FALSE(part.Allowed());
        part.RestartTimer();
        part.Start();
        EXPECT_FALSE(part.IsShowing());
        EXPECT_FALSE(Armed(TIMER_ATTRACT));
        EXPECT_FALSE(Armed(TIMER_DEMO_NEXT));
    }
}

}  // namespace
