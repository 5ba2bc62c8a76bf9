// Choosing and running a display, headless; the console keys of the keyboard.
#include "core/Messages.h"
#include "core/Sync.h"
#include "gui/internal/Display.h"
#include "gui/internal/DisplayBackend.h"
#include "gui/internal/Png.h"
#include "gui/internal/Screen.h"
#include "gui/internal/VideoOverlay.h"
#include "gui/Gdi.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using plat::DisplayKind;

// A command line in the shape main() receives: argv points into strings and ends with a null
// pointer that argc does not count. The strings must stay as they are once the pointers are taken.
struct Args {
    std::vector<std::string> strings;
    std::vector<char*> argv;
    int argc;
    explicit Args(std::vector<std::string> s) : strings(std::move(s)) {
        for (std::string& a : strings) argv.push_back(a.data());
        argv.push_back(nullptr);
        argc = (int)strings.size();
    }
    // Parsing takes its options out of argv and lowers argc, so the first argc entries are what
    // the program itself would still see.
    std::vector<std::string> Left() const { return std::vector<std::string>(argv.begin(), argv.begin() + argc); }
};

TEST(DisplayOptions, TakesItsOptionsOutOfTheCommandLine) {
    // Both variables supply defaults, so one set in the shell running the tests would change the
    // cases that expect Auto or an empty path.
    unsetenv("VELMORA_DISPLAY");
    unsetenv("VELMORA_SNAPSHOT");
    struct Case {
        std::vector<std::string> args;
        DisplayKind kind;
        std::string snapshot;
        std::vector<std::string> left;
    } cases[] = {
        {{"p"}, DisplayKind::Auto, "", {"p"}},
        {{"p", "--display=sdl", "x"}, DisplayKind::Sdl, "", {"p", "x"}},
        {{"p", "a", "--display", "headless", "--snapshot=/t/s.png", "b"}, DisplayKind::Headless, "/t/s.png", {"p", "a", "b"}},
        {{"p", "--snapshot", "s.png", "--display=auto"}, DisplayKind::Auto, "s.png", {"p"}},
        {{"p", "--displays=sdl"}, DisplayKind::Auto, "", {"p", "--displays=sdl"}},
    };
    // The last case starts with the letters of a real option but is a different word, so it has to
    // stay in the command line. The third takes the value of --display from the following
    // argument, and both words disappear.
    for (const Case& c : cases) {
        Args a(c.args);
        plat::DisplayOptions o;
        ASSERT_TRUE(plat::DisplayParseOptions(a.argc, a.argv.data(), &o)) << c.args.size();
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.snapshotPath, c.snapshot);
        EXPECT_EQ(a.Left(), c.left);
    }
}

TEST(DisplayOptions, UnknownKindsFailAndTheEnvironmentGivesDefaults) {
    // The valid snapshot option comes before the bad display kind, so this also shows that a
    // failed parse keeps nothing of what it had read: neither argc nor the path changes.
    Args bad({"p", "--snapshot=s.png", "--display=x11"});
    plat::DisplayOptions o;
    std::string error;
    EXPECT_FALSE(plat::DisplayParseOptions(bad.argc, bad.argv.data(), &o, &error));
    EXPECT_NE(error.find("x11"), std::string::npos);
    EXPECT_EQ(bad.argc, 3);  // left as it was
    EXPECT_EQ(o.snapshotPath, "");

    setenv("VELMORA_DISPLAY", "headless", 1);
    setenv("VELMORA_SNAPSHOT", "env.png", 1);
    Args env({"p"});
    ASSERT_TRUE(plat::DisplayParseOptions(env.argc, env.argv.data(), &o));
    EXPECT_EQ(o.kind, DisplayKind::Headless);
    EXPECT_EQ(o.snapshotPath, "env.png");
    // VELMORA_DISPLAY still says headless at this point, which is what makes the option's
    // precedence visible.
    Args option({"p", "--display=sdl"});
    ASSERT_TRUE(plat::DisplayParseOptions(option.argc, option.argv.data(), &o));
    EXPECT_EQ(o.kind, DisplayKind::Sdl);  // the command line wins
    // A bad kind from the environment fails just as one from the command line does, even though
    // env has no option at all.
    setenv("VELMORA_DISPLAY", "tv", 1);
    EXPECT_FALSE(plat::DisplayParseOptions(env.argc, env.argv.data(), &o));
    unsetenv("VELMORA_DISPLAY");
    unsetenv("VELMORA_SNAPSHOT");
}

TEST(DisplayOptions, AutoMeansSdlOnlyWithADesktop) {
    // With neither variable set there is no desktop; after that each one is set alone, since
    // either is enough for SDL. An explicit Headless is kept even when DISPLAY is set.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(plat::DisplayResolveKind(DisplayKind::Auto), DisplayKind::Headless);
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_EQ(plat::DisplayResolveKind(DisplayKind::Auto), DisplayKind::Sdl);
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":0", 1);
    EXPECT_EQ(plat::DisplayResolveKind(DisplayKind::Auto), DisplayKind::Sdl);
    EXPECT_EQ(plat::DisplayResolveKind(DisplayKind::Headless), DisplayKind::Headless);
    unsetenv("DISPLAY");
}

TEST(SdlDisplayStart, RefusesToFallBackToAnOffscreenDriver) {
    // Asked for by name, SDL must fail without a desktop and say which variable is missing, rather
    // than turn into a headless run. The running kind stays Auto, the value that stands for no
    // display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    plat::DisplayOptions o;
    o.kind = DisplayKind::Sdl;
    std::string error;
    EXPECT_FALSE(plat::DisplayStart(o, &error));
    EXPECT_NE(error.find("DISPLAY"), std::string::npos) << error;
    EXPECT_EQ(plat::DisplayRunningKind(), DisplayKind::Auto);

    // DISPLAY is set this time, so the refusal can only come from the driver's name, which the
    // error has to mention.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("DISPLAY", ":0", 1);
    EXPECT_FALSE(plat::DisplayStart(o, &error));
    EXPECT_NE(error.find("offscreen"), std::string::npos) << error;
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
}

TEST(HeadlessDisplay, SnapshotsShowTheComposedScreenOnRequestAndAtStop) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("headless-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(plat::ConfigureScreen(40, 30));
    HDC dc = GetDC(nullptr);
    // Only the left half, x 0 to 19, gets the key colour; the rest of the 40 pixels stays black.
    RECT r{0, 0, 20, 30};
    HBRUSH key = CreateSolidBrush(plat::kVideoColorKey);
    FillRect(dc, &r, key);
    DeleteObject(key);
    ReleaseDC(nullptr, dc);
    auto frame = std::make_shared<plat::VideoFrame>();
    frame->width = 1;
    frame->height = 3;  // the rectangle's shape
    // One pixel of four bytes per row, with no padding.
    frame->stride = 4;
    frame->pixels = {30, 20, 10, 0, 30, 20, 10, 0, 30, 20, 10, 0};  // B, G, R
    // The count is the process's: earlier tests may have pushed frames.
    const uint64_t pushedBefore = plat::VideoOverlayGetState().framesPushed;
    // The video covers only x 0 to 9, half of the keyed area, so that keyed pixels with and
    // without video can both be looked at.
    plat::VideoOverlaySetRect(RECT{0, 0, 10, 30});
    plat::VideoOverlayShow(true);
    plat::VideoOverlayPushFrame(frame);

    plat::DisplayOptions o;
    o.kind = DisplayKind::Headless;
    o.snapshotPath = (folder / "exit.png").string();
    ASSERT_TRUE(plat::DisplayStart(o));
    EXPECT_EQ(plat::DisplayRunningKind(), DisplayKind::Headless);
    EXPECT_FALSE(plat::DisplayStart(o));  // one display per process
    plat::DisplayPresent();
    EXPECT_TRUE(plat::DisplayFlush(0));

    const std::string asked = (folder / "asked.png").string();
    ASSERT_TRUE(plat::DisplaySnapshot(asked));
    plat::PngImage image;
    ASSERT_TRUE(plat::ReadPng(asked, &image));
    // Three columns, three rules: x 5 is keyed and inside the video's rectangle, so it shows the
    // frame; x 15 is keyed but outside it and keeps the key colour; x 25 is not keyed and stays
    // black.
    EXPECT_EQ(image.At(5, 5), RGB(10, 20, 30));
    EXPECT_EQ(image.At(15, 5), plat::kVideoColorKey);
    EXPECT_EQ(image.At(25, 5), RGB(0, 0, 0));
    // Presenting, flushing and taking a snapshot show the frame again without counting as another
    // push.
    EXPECT_EQ(plat::VideoOverlayGetState().framesPushed, pushedBefore + 1);

    plat::DisplayStop();
    EXPECT_EQ(plat::DisplayRunningKind(), DisplayKind::Auto);
    plat::PngImage atExit;
    ASSERT_TRUE(plat::ReadPng(o.snapshotPath, &atExit));
    // Nothing was drawn between the two snapshots, so the one written by DisplayStop has to match
    // the requested one pixel for pixel.
    EXPECT_EQ(atExit.pixels, image.pixels);
    // Stopped, it may start again; without a path there is no snapshot.
    o.snapshotPath.clear();
    ASSERT_TRUE(plat::DisplayStart(o));
    // Without an argument the snapshot goes to the path from the options, which has just been
    // cleared.
    EXPECT_FALSE(plat::DisplaySnapshot());
    plat::DisplayStop();
    plat::VideoOverlayClear();
    std::filesystem::remove_all(folder);
}

// GdiFlush hands over only to a running display; headless it counts the
// frame and shows nothing more than the framebuffer already holds.
TEST(HeadlessDisplay, GdiFlushHandsEachFrameOverWhileADisplayRuns) {
    ASSERT_TRUE(plat::ConfigureScreen(40, 30));
    // The test works with differences from this count, so frames handed over by earlier tests do
    // not matter.
    const uint64_t before = plat::DisplayHandOverCount();
    EXPECT_TRUE(GdiFlush());
    EXPECT_EQ(plat::DisplayHandOverCount(), before);
    plat::DisplayOptions o;
    o.kind = DisplayKind::Headless;
    ASSERT_TRUE(plat::DisplayStart(o));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(GdiFlush());
    EXPECT_EQ(plat::DisplayHandOverCount(), before + 3);
    plat::DisplayStop();
    GdiFlush();
    EXPECT_EQ(plat::DisplayHandOverCount(), before + 3);
}

TEST(HeadlessDisplay, CloseEndsTheLoopOfTheThreadThatStartedIt) {
    plat::DisplayOptions o;
    o.kind = DisplayKind::Headless;
    ASSERT_TRUE(plat::DisplayStart(o));
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue
    // The close request comes from another thread but has to end the loop of this one. Joining
    // first means the request has been made before GetMessageW looks, and its 0 is the answer to
    // WM_QUIT.
    std::thread([] { plat::DisplayRequestClose(); }).join();
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 0);

    static int closes = 0;
    plat::DisplaySetCloseHandler([] { ++closes; });
    plat::DisplayRequestClose();
    // No message is handled between the request and this check, so the handler has run by the time
    // DisplayRequestClose returns.
    EXPECT_EQ(closes, 1);
    // A handler takes the place of the default: no WM_QUIT is left in the queue.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    plat::DisplaySetCloseHandler(nullptr);
    plat::DisplayStop();
}

// A thread that waits for other things with MsgWaitForMultipleObjects and
// drains its queue between its waits (the update manager's window thread)
// is at its idle point each time it waits with its queue empty: what another
// thread asks to be done there (a snapshot and its layout scene) is done.
TEST(HeadlessDisplay, AThreadWaitingForHandlesAndMessagesReachesItsIdlePoint) {
    ASSERT_TRUE(plat::ConfigureScreen(40, 30));
    plat::DisplayOptions o;
    o.kind = DisplayKind::Headless;
    ASSERT_TRUE(plat::DisplayStart(o));
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue
    std::atomic<bool> asked{false}, ranHere{false}, passed{false};
    const DWORD self = GetCurrentThreadId();
    std::thread asker([&] {
        // The callback compares thread ids to show that the work runs on the waiting thread and
        // not on the one that asks for it.
        passed = plat::DisplayWaitIdle(30000, [&] { ranHere = GetCurrentThreadId() == self; });
        // Set before the message is posted. The other way round, the waiting thread could read the
        // message, still find asked false and go into an endless wait that nothing would end.
        asked = true;
        PostThreadMessageW(self, WM_NULL, 0, 0);  // ends the thread's wait
    });
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // what the thread waits for besides
    while (!asked) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        // Looked at again after draining: the message that ends the wait may just have been read,
        // and waiting then would never return.
        if (!asked) {
            // The event is never signalled, so the wait can only end for a message, which is
            // reported as the index after the last handle: with one handle, WAIT_OBJECT_0 + 1.
            EXPECT_EQ(MsgWaitForMultipleObjects(1, &never, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
        }
    }
    CloseHandle(never);
    // The asker uses this function's locals by reference, so it must finish before they go. Once
    // it has, its message is certain to be in the queue or already read.
    asker.join();
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }  // the queue as it was: what the asker posted is read
    EXPECT_TRUE(passed);
    EXPECT_TRUE(ranHere);
    plat::DisplayStop();
}

TEST(ConsoleKeys, EveryConsoleKeyHasAKeyboardKey) {
    // The console's key codes: keypad digits, set speed and incline, the
    // steering keys, side keys, calibration and the combination codes.
    const std::set<int> console = {5,  6,  7,  8,  13, 14, 15, 16, 21, 22, 23, 24, 25, 26, 29, 30, 31, 32,
                                   33, 34, 37, 38, 39, 40, 41, 42, 49, 50, 56, 57, 58, 59, 60, 61, 62, 63, 71, 72};
    // Several scancodes may give the same code, so the codes are gathered in a set. Its equality
    // with console at the end shows that none is out of reach, while the check inside the loop
    // names any scancode that gives a foreign one.
    std::set<int> reached;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        if (int code = plat::ConsoleKeyForScancode(sc)) {
            EXPECT_TRUE(console.count(code)) << "scancode " << sc << " gives " << code;
            reached.insert(code);
        }
    EXPECT_EQ(reached, console);

    // The sets alone would not notice two keys swapped, so some pairs are checked one by one. The
    // letter A has no console key and gives 0.
    const struct {
        int scancode, code;
    } spot[] = {{SDL_SCANCODE_UP, 38},  {SDL_SCANCODE_DOWN, 30},   {SDL_SCANCODE_PAGEUP, 39}, {SDL_SCANCODE_HOME, 40},
                {SDL_SCANCODE_END, 37}, {SDL_SCANCODE_RETURN, 29}, {SDL_SCANCODE_ESCAPE, 32}, {SDL_SCANCODE_7, 5},
                {SDL_SCANCODE_KP_0, 16}, {SDL_SCANCODE_F1, 34},    {SDL_SCANCODE_A, 0}};
    for (const auto& s : spot) EXPECT_EQ(plat::ConsoleKeyForScancode(s.scancode), s.code) << s.scancode;
}

}  // namespace
