// The layout check of the look tests: what it finds and what it lets be.
#include "GuiTestFixture.h"
#include "LayoutCheck.h"
#include "TestWindow.h"
#include "gui/GdiText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>
#include <vector>

namespace {

// A child that draws one text in a box of its client area when it paints;
// `throughMemory` composes it in a memory DC first, as the console's pages do.
struct TextChild {
    guitest::TestWindow window;
    std::wstring text;
    RECT box{};
    UINT format = DT_SINGLELINE | DT_VCENTER;
    bool throughMemory = false;

    HWND Create(HWND parent, const RECT& rect) {
        window.onMessage = [this](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (message != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT client;
            GetClientRect(hwnd, &client);
            HDC target = dc;
            HDC memory = nullptr;
            HBITMAP bitmap = nullptr;
            HGDIOBJ old = nullptr;
            if (throughMemory) {
                // Wider than the window, so that nothing of the layout is cut before the copy.
                memory = CreateCompatibleDC(dc);
                bitmap = CreateCompatibleBitmap(dc, client.right * 2, client.bottom);
                old = SelectObject(memory, bitmap);
                target = memory;
            }
            FillRect(target, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
            RECT r = box;
            DrawTextW(target, text.c_str(), -1, &r, format);
            if (throughMemory) {
                BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                DeleteObject(bitmap);
                DeleteDC(memory);
            }
            EndPaint(hwnd, &ps);
            *result = 0;
            return true;
        };
        return window.Create(parent, rect, WS_VISIBLE | WS_CHILD);
    }
};

class LayoutCheck : public guitest::GuiTestFixture {
protected:
    LayoutCheck() : GuiTestFixture(400, 300) { _page.Create(nullptr, RECT{0, 0, 400, 300}); }

    std::string Findings() {
        Pump();
        std::string all;
        for (const std::string& f : testsupport::LayoutFindings()) all += f + "\n";
        return all;
    }

    // A label too wide for its box, and a neighbour over its right end.
    HWND CreateFaultyScene() {
        _label.text = L"Heart Rate Target";
        _label.box = RECT{0, 0, 30, 40};
        _label.Create(_page, RECT{10, 10, 160, 50});
        _neighbour.text = L"W";
        _neighbour.box = RECT{0, 0, 50, 40};
        return _neighbour.Create(_page, RECT{150, 20, 300, 60});
    }

    guitest::TestWindow _page;
    TextChild _label, _neighbour;
};

TEST_F(LayoutCheck, ASoundSceneHasNoFindings) {
    TextChild left, right;
    left.text = L"Speed";
    left.box = RECT{0, 0, 150, 40};
    right.text = L"Incline";
    right.box = RECT{10, 5, 140, 35};
    right.throughMemory = true;
    left.Create(_page, RECT{10, 10, 160, 50});
    right.Create(_page, RECT{170, 10, 320, 50});
    EXPECT_EQ(Findings(), "");
    EXPECT_TRUE(testsupport::ScreenLayoutHolds("looks/sound-400x300-en.png"));
}

TEST_F(LayoutCheck, FindsATextTooWideForItsBoxAndOverlappingSiblings) {
    CreateFaultyScene();
    const std::string findings = Findings();
    EXPECT_NE(findings.find("text \"Heart Rate Target\""), std::string::npos) << findings;
    EXPECT_NE(findings.find("is cut by its box (10, 10, 40, 50)"), std::string::npos) << findings;
    EXPECT_NE(findings.find("windows overlap in (150, 20, 160, 50)"), std::string::npos) << findings;
    EXPECT_EQ(findings.find("\"W\""), std::string::npos) << findings;
    const ::testing::AssertionResult holds = testsupport::ScreenLayoutHolds("looks/faulty-400x300-en.png");
    ASSERT_FALSE(holds);
    EXPECT_NE(std::string(holds.message()).find("faulty-400x300-en: 2 layout findings"), std::string::npos)
        << holds.message();
}

// A page composes its picture in a memory DC and copies its own size to the
// screen: a text laid out past the window's width is cut by the copy.
TEST_F(LayoutCheck, FollowsATextComposedInMemoryToTheWindowThatShowsIt) {
    TextChild value;
    value.text = L"Distance 12.5 km";
    value.box = RECT{60, 0, 400, 40};
    value.format = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
    value.throughMemory = true;
    const HWND hwnd = value.Create(_page, RECT{10, 100, 110, 140});
    const std::string findings = Findings();
    EXPECT_NE(findings.find("text \"Distance 12.5 km\""), std::string::npos) << findings;
    EXPECT_NE(findings.find("is cut by the window's edge (10, 100, 110, 140)"), std::string::npos) << findings;
    EXPECT_EQ(findings.find("its box"), std::string::npos) << findings;

    // Covered by a later paint, the old text is gone from the screen.
    value.text = L"Km";
    InvalidateRect(hwnd, nullptr, FALSE);
    EXPECT_EQ(Findings(), "");
}

// The open-faults list: a listed finding passes whatever its pixels, one not
// listed fails, and a listed line whose finding is gone fails so that it goes.
TEST_F(LayoutCheck, LetsPassOnlyTheOpenFaultsListedForTheScene) {
    const HWND neighbourWnd = CreateFaultyScene();
    Pump();

    const std::string list =
        (std::filesystem::temp_directory_path() / ("layout-open-" + std::to_string(::getpid()) + ".txt")).string();
    const std::string kind = "GuiTestWindow";  // the window class: a test window has no class-library object
    auto holds = [&](const std::string& lines) {
        std::ofstream(list) << "# open faults\n" << lines;
        return testsupport::ScreenLayoutHolds("looks/faulty-400x300-en.png", list);
    };
    const std::string text = "faulty-400x300-en | text \"Heart Rate Target\" in " + kind + " | too long\n";
    const std::string overlap = "faulty-400x300-en | overlap " + kind + " and " + kind + " | meant\n";
    const std::string elsewhere = "other-400x300-en | text \"Speed\" in " + kind + " | another scene's\n";

    EXPECT_TRUE(holds(text + overlap + elsewhere));
    ::testing::AssertionResult result = holds(text + elsewhere);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("1 layout findings\n  windows overlap in (150, 20, 160, 50)"),
              std::string::npos)
        << result.message();

    // Moved a few pixels, the overlap is still the listed one; moved apart, it is gone.
    SetWindowPos(neighbourWnd, nullptr, 155, 25, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    EXPECT_TRUE(holds(text + overlap));
    SetWindowPos(neighbourWnd, nullptr, 200, 25, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    result = holds(text + overlap);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message())
                  .find("no longer found: remove from " + list + " the line: " + overlap.substr(0, overlap.size() - 1)),
              std::string::npos)
        << result.message();
    EXPECT_TRUE(holds(text));
    std::filesystem::remove(list);
}

}  // namespace
