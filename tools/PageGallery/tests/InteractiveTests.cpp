// The gallery's popup playground on the SDL display of a private Xvfb: a
// click on an information button zooms the message popup out of it in seven
// frames handed to the display, a click on its close button shrinks it away
// in seven more and leaves the page as it was.
#include "TestSupport.h"
#include "Xvfb.h"
#include "gui/internal/Png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

using testsupport::ChildProcess;
using testsupport::XvfbServer;

namespace {

const std::string kGallery = PAGE_GALLERY;
// SDL's system libraries leave blocks behind at exit (see the display tests).
const std::string kNoSystemLeakReports = "LSAN_OPTIONS=detect_leaks=0";
// Generous: under the sanitizers SDL and the X connection take seconds.
constexpr int kStartMs = 30000, kLineMs = 10000;

struct Point {
    int x = -1, y = -1;
};

// "<prefix> <x> <y>" read from the end of the line.
Point PointOf(const std::string& line) {
    Point p;
    const size_t last = line.rfind(' '), before = line.rfind(' ', last - 1);
    if (last == std::string::npos || before == std::string::npos) return p;
    p.x = std::stoi(line.substr(before + 1, last - before - 1));
    p.y = std::stoi(line.substr(last + 1));
    return p;
}

// Pixels that differ between two pictures of the same size inside `r`.
int Differing(const plat::PngImage& a, const plat::PngImage& b, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
}

class PopupPlaygroundOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xwd", "xdotool"})
            if (!testsupport::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        std::string error;
        ASSERT_TRUE(_x.Start(1368, 768, &error)) << error;
        ASSERT_TRUE(_gallery.Start({kGallery, "--interactive", "--display=sdl"},
                                   {"DISPLAY=" + _x.Display(), kNoSystemLeakReports, "TMPDIR=" + _galleryTemp.Path()}));
        ASSERT_EQ(_gallery.WaitForLine("ready", kStartMs), "ready") << _gallery.Output();
    }

    void Click(Point at) {
        EXPECT_EQ(testsupport::RunTool({"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"},
                                       _x.Display()),
                  0);
    }
    // The screen once `matches` holds for it, or after a few seconds the
    // last one taken: the X server may show a frame a little after it was
    // handed over.
    template <class Matches>
    plat::PngImage ScreenWhen(Matches matches) {
        plat::PngImage shot;
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!testsupport::CaptureRoot(_x.Display(), &shot)) continue;
            if (matches(shot)) break;
        }
        return shot;
    }

    XvfbServer _x;
    // The gallery's temporary folder (its device root): it ends by SIGTERM,
    // before it could remove it; removed after the gallery has ended.
    testsupport::TempFolder _galleryTemp;
    ChildProcess _gallery;
};

TEST_F(PopupPlaygroundOnTheDesktop, TheMessagePopupZoomsOutOfItsButtonAndShrinksAway) {
    const Point info = PointOf(_gallery.WaitForLine("message-button 0 ", kLineMs));
    ASSERT_GE(info.x, 0) << _gallery.Output();
    plat::PngImage page;
    ASSERT_TRUE(testsupport::CaptureRoot(_x.Display(), &page));
    // Inside the message popup's box on the large screen.
    const RECT boxArea{334, 218, 1034, 548};
    const int boxPixels = (boxArea.right - boxArea.left) * (boxArea.bottom - boxArea.top);

    Click(info);
    EXPECT_EQ(_gallery.WaitForLine("frames", kLineMs), "frames 7 message-popup shown") << _gallery.Output();
    const Point close = PointOf(_gallery.WaitForLine("close-button", kLineMs));
    ASSERT_GE(close.x, 0) << _gallery.Output();
    const plat::PngImage open =
        ScreenWhen([&](const plat::PngImage& shot) { return Differing(shot, page, boxArea) > boxPixels / 2; });
    EXPECT_GT(Differing(open, page, boxArea), boxPixels / 2);

    Click(close);
    EXPECT_EQ(_gallery.WaitForLine("frames", kLineMs), "frames 14 message-popup hidden") << _gallery.Output();
    const RECT screen{0, 0, 1368, 768};
    const plat::PngImage closed =
        ScreenWhen([&](const plat::PngImage& shot) { return Differing(shot, page, screen) == 0; });
    EXPECT_EQ(Differing(closed, page, screen), 0);
}

}  // namespace
