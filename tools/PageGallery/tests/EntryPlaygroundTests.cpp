// The gallery's keyboard and date pad on the SDL display of a private Xvfb,
// driven by xdotool as a person would: 70 characters typed keep 65 (each
// one past the limit replaces the last), backspace held down removes faster
// after 2 s, and 02/29/2001 on the pad is refused and closes it.
#include "TestSupport.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using testsupport::ChildProcess;
using testsupport::XvfbServer;

namespace {

const std::string kGallery = VELMORA_PAGE_GALLERY;
// SDL's system libraries leave blocks behind at exit (see the display tests).
const std::string kNoSystemLeakReports = "LSAN_OPTIONS=detect_leaks=0";
constexpr size_t kMaxText = 65;  // the keyboard's

struct Place {
    long x, y;
};

struct TextLine {
    long ms;
    std::string text;
};

class EntryPlayground : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (!testsupport::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        std::string error;
        // The screen's size: the window then stands at (0, 0).
        ASSERT_TRUE(_x.Start(1368, 768, &error)) << error;
        ASSERT_TRUE(_gallery.Start({kGallery, "--interactive-entry", "--display=sdl"},
                                   {"DISPLAY=" + _x.Display(), kNoSystemLeakReports, "TMPDIR=" + _galleryTemp.Path()}));
        ASSERT_EQ(_gallery.WaitForLine("ready", 30000), "ready") << _gallery.Output();
        ASSERT_FALSE(_gallery.WaitForLine("key 31 ", 5000).empty()) << _gallery.Output();
        ReadPlaces();
    }

    // "key i x y" and "pad-key i x y caption" (the pad's keys by caption).
    void ReadPlaces() {
        std::istringstream lines(_gallery.Output());
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string what, caption;
            int index = 0;
            Place p{};
            words >> what >> index >> p.x >> p.y;
            if (what == "key") _places["key " + std::to_string(index)] = p;
            else if (what == "pad-key" && words >> caption) _places["pad " + caption] = p;
        }
    }
    // "text ms text", every change of the keyboard's text so far.
    std::vector<TextLine> TextLines() {
        std::vector<TextLine> found;
        std::istringstream lines(_gallery.Output());
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string what;
            TextLine t{};
            if (!(words >> what >> t.ms) || what != "text") continue;
            words >> t.text;
            found.push_back(t);
        }
        return found;
    }
    void Tool(const std::vector<std::string>& argv) {
        EXPECT_EQ(testsupport::RunTool(argv, _x.Display()), 0) << argv[1];
    }
    void MoveTo(const std::string& place) {
        const Place p = _places.at(place);
        Tool({"xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y)});
    }
    void Click(const std::string& place) {
        MoveTo(place);
        Tool({"xdotool", "click", "1"});
    }

    XvfbServer _x;
    // The gallery's temporary folder (its device root): it ends by SIGTERM,
    // before it could remove it; removed after the gallery has ended.
    testsupport::TempFolder _galleryTemp;
    ChildProcess _gallery;
    std::map<std::string, Place> _places;
};

TEST_F(EntryPlayground, SeventyTypedKeepSixtyFiveHeldBackspaceSpeedsUpAndFebruaryTwentyNinthIsRefused) {
    // q 64 times, then w e r t y u: the five past the limit replace the last.
    const std::vector<std::string> lastKeys = {"key 2", "key 3", "key 4", "key 5", "key 6", "key 7"};
    for (int i = 0; i < 64; ++i) Click("key 1");
    for (const std::string& key : lastKeys) Click(key);
    for (int i = 0; i < 70; ++i) ASSERT_FALSE(_gallery.WaitForLine("text ", 10000).empty()) << _gallery.Output();
    std::vector<TextLine> typed = TextLines();
    ASSERT_EQ(typed.size(), 70u) << _gallery.Output();
    const std::string kept(64, 'q');
    const std::string last = "wertyu";
    for (size_t i = 0; i < typed.size(); ++i) {
        const std::string& text = typed[i].text;
        ASSERT_EQ(text.size(), std::min(i + 1, kMaxText)) << i << " " << text;
        EXPECT_EQ(text.substr(0, std::min<size_t>(text.size(), 64)), kept.substr(0, std::min<size_t>(text.size(), 64)));
        if (i >= 64) {
            EXPECT_EQ(text.back(), last[i - 64]) << i;
        }
    }

    MoveTo("key 11");
    Tool({"xdotool", "mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(2700));
    Tool({"xdotool", "mouseup", "1"});
    Click("key 22");
    const std::string done = _gallery.WaitForLine("done ", 10000);
    ASSERT_FALSE(done.empty()) << _gallery.Output();
    const std::vector<TextLine> all = TextLines();
    const std::vector<TextLine> removed(all.begin() + 70, all.end());
    ASSERT_GE(removed.size(), 7u) << _gallery.Output();
    // At the press, +1000, +1500, +2000 ms, then every 100 ms.
    EXPECT_NEAR(removed[1].ms - removed[0].ms, 1000, 200) << _gallery.Output();
    EXPECT_NEAR(removed[2].ms - removed[1].ms, 500, 200) << _gallery.Output();
    EXPECT_NEAR(removed[3].ms - removed[2].ms, 500, 200) << _gallery.Output();
    for (size_t i = 4; i < removed.size(); ++i) EXPECT_LT(removed[i].ms - removed[i - 1].ms, 300) << _gallery.Output();
    for (size_t i = 0; i < removed.size(); ++i) EXPECT_EQ(removed[i].text.size(), kMaxText - 1 - i);
    EXPECT_EQ(done, "done " + removed.back().text);

    ASSERT_FALSE(_gallery.WaitForLine("pad-key 11 ", 10000).empty()) << _gallery.Output();
    ReadPlaces();
    for (const char digit : std::string("02292001")) Click("pad " + std::string(1, digit));
    EXPECT_EQ(_gallery.WaitForLine("pad 02/29/2001", 10000), "pad 02/29/2001") << _gallery.Output();
    Click("pad done");
    EXPECT_EQ(_gallery.WaitForLine("rejected", 10000), "rejected") << _gallery.Output();
    EXPECT_EQ(_gallery.WaitForLine("pad closed", 10000), "pad closed") << _gallery.Output();
    EXPECT_EQ(_gallery.Output().find("accepted"), std::string::npos) << _gallery.Output();
}

}  // namespace
