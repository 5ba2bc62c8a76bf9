// The gallery's Wi-Fi panel on the SDL display of a private Xvfb, driven by
// xdotool as a person would: the networks the device root's radio holds
// are listed, and tapping an open one joins it and marks it.
#include "TestSupport.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using testsupport::ChildProcess;
using testsupport::XvfbServer;

namespace {

const std::string kGallery = VELMORA_PAGE_GALLERY;
// SDL's system libraries leave blocks behind at exit (see the display tests).
const std::string kNoSystemLeakReports = "LSAN_OPTIONS=detect_leaks=0";

TEST(MenuPlayground, TheRadiosNetworksAreListedAndATapJoinsAnOpenOneAndMarksIt) {
    for (const char* tool : {"Xvfb", "xdotool"})
        if (!testsupport::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
    testsupport::TempDeviceRoot root;
    // What `velmora-sim radio add ...` writes.
    root.WriteHostFile(".system/radio", "VelmoraRadio 1\nadapter WLAN1\nnetwork \"Office\" rssi=-70 security=wpa2 "
                                        "pass=\"battery-staple\"\nnetwork \"Cafe\" rssi=-55 security=open\n");
    XvfbServer x;
    std::string error;
    ASSERT_TRUE(x.Start(1368, 768, &error)) << error;
    ChildProcess gallery;
    ASSERT_TRUE(gallery.Start({kGallery, "--interactive-menu", "--device-root", root.Path(), "--display=sdl"},
                              {"DISPLAY=" + x.Display(), kNoSystemLeakReports}));
    ASSERT_EQ(gallery.WaitForLine("ready", 30000), "ready") << gallery.Output();
    const std::string cafe = gallery.WaitForLine("row 1 ", 10000);
    ASSERT_NE(cafe.find(" Cafe"), std::string::npos) << gallery.Output();
    ASSERT_NE(gallery.Output().find(" Office"), std::string::npos) << gallery.Output();

    // The client takes a network once its first tick has found the adapter and
    // networks in range.
    ASSERT_FALSE(gallery.WaitForLine("link 2", 20000).empty()) << gallery.Output();
    std::istringstream words(cafe);
    std::string what, row, xText, yText;
    words >> what >> row >> xText >> yText;
    EXPECT_EQ(testsupport::RunTool({"xdotool", "mousemove", xText, yText}, x.Display()), 0);
    EXPECT_EQ(testsupport::RunTool({"xdotool", "click", "1"}, x.Display()), 0);
    EXPECT_EQ(gallery.WaitForLine("report ", 10000), "report done") << gallery.Output();
    // The client writes it, and joins at its next ten-second tick.
    EXPECT_EQ(gallery.WaitForLine("status 1", 40000), "status 1 Cafe") << gallery.Output();
    gallery.Terminate();
}

}  // namespace
