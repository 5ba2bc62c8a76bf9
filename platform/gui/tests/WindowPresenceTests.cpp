// FindWindowW in this process and across processes, and window texts.
#include "GuiTestFixture.h"
#include "core/DeviceRoot.h"

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace guitest;

namespace {

class WindowPresenceTest : public GuiTestFixture {
protected:
    WindowPresenceTest() : GuiTestFixture(400, 300) {}

    static std::string ListingFolder() { return PlatformSystemPath("windows"); }
    static int ListedCount() {
        int count = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(ListingFolder(), ec))
            if (e.path().filename().string()[0] != '.') ++count;
        return count;
    }
};

// velmora-window-helper in a process of its own, holding one window until
// it is killed or its input ends.
class Helper {
public:
    Helper(const std::string& root, const std::string& className, const std::string& title,
           const std::string& newTitle = "") {
        std::string path = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() +
                           "/velmora-window-helper";
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args{path, root, className, title};
        if (!newTitle.empty()) args.push_back(newTitle);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        _input = in[1];
        _output = out[0];
        // The helper says "ready" once its window is listed.
        _ready = _pid > 0 && NextLine() == "ready";
    }
    ~Helper() {
        if (_pid > 0) Kill();
        if (_input >= 0) close(_input);
        if (_output >= 0) close(_output);
    }

    bool Ready() const { return _ready; }
    // The helper's next line of output, "" once it has ended.
    std::string NextLine() {
        std::string line;
        char c;
        while (read(_output, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Whether the helper ended by itself, within 5 seconds.
    bool Ended() {
        for (int i = 0; i < 500; ++i) {
            if (waitpid(_pid, nullptr, WNOHANG) == _pid) {
                _pid = -1;
                return true;
            }
            usleep(10000);
        }
        return false;
    }
    void Kill() {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    // Ends the helper by closing its input: it exits without destroying its window.
    void Finish() {
        close(_input);
        _input = -1;
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

private:
    pid_t _pid = -1;
    int _input = -1;
    int _output = -1;
    bool _ready = false;
};

TEST_F(WindowPresenceTest, FindsTopLevelWindowsOfThisProcessByClassOrTitle) {
    TestWindow main, hidden, child;
    main.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE, WS_EX_TOPMOST, L"KVT_GUI_CONSOLE");
    hidden.Create(nullptr, {0, 0, 10, 10}, 0, 0, L"Hidden");
    child.Create(main, {0, 0, 10, 10}, WS_VISIBLE, 0, L"Child");
    EXPECT_EQ(FindWindowW(nullptr, L"KVT_GUI_CONSOLE"), main.Hwnd());
    EXPECT_EQ(FindWindowW(L"guitestwindow", L"kvt_gui_console"), main.Hwnd());
    EXPECT_EQ(FindWindowW(nullptr, L"Hidden"), hidden.Hwnd());
    EXPECT_EQ(FindWindowW(nullptr, L"Child"), nullptr);  // children are not searched
    EXPECT_EQ(FindWindowW(L"NoSuchClass", nullptr), nullptr);

    EXPECT_TRUE(SetWindowTextW(hidden, L"Renamed"));
    wchar_t text[4];
    EXPECT_EQ(GetWindowTextW(hidden, text, 4), 3);
    EXPECT_STREQ(text, L"Ren");
    EXPECT_EQ(GetWindowTextLengthW(hidden), 7);
    EXPECT_EQ(FindWindowW(nullptr, L"Hidden"), nullptr);
    EXPECT_EQ(FindWindowW(nullptr, L"Renamed"), hidden.Hwnd());
    DestroyWindow(hidden);
    EXPECT_EQ(FindWindowW(nullptr, L"Renamed"), nullptr);
}

TEST_F(WindowPresenceTest, FindsAWindowOfAnotherProcessWhileThatProcessLives) {
    Helper helper(DeviceRoot().Path(), "KVT_TEST_CLASS", "KVT_GUI_CONSOLE");
    ASSERT_TRUE(helper.Ready());
    HWND found = FindWindowW(nullptr, L"KVT_GUI_CONSOLE");
    EXPECT_NE(found, nullptr);
    EXPECT_FALSE(IsWindow(found));  // a token of its existence only
    EXPECT_EQ(PostMessageW(found, WM_USER, 0, 0), FALSE);
    EXPECT_NE(FindWindowW(L"kvt_test_class", nullptr), nullptr);
    EXPECT_EQ(FindWindowW(L"KVT_TEST_CLASS", L"Another title"), nullptr);
    EXPECT_EQ(ListedCount(), 1);

    helper.Kill();
    EXPECT_EQ(FindWindowW(nullptr, L"KVT_GUI_CONSOLE"), nullptr);
    EXPECT_EQ(ListedCount(), 0);  // the dead process's entry was cleared away
}

// One program asks another to end: WM_CLOSE reaches the window of another
// process, which then ends by itself; nothing else crosses, and nothing
// reaches a window whose process died.
TEST_F(WindowPresenceTest, WmCloseReachesAWindowOfAnotherProcess) {
    Helper helper(DeviceRoot().Path(), "KVT_TEST_CLASS", "KVT_GUI_CONSOLE");
    ASSERT_TRUE(helper.Ready());
    HWND found = FindWindowW(nullptr, L"KVT_GUI_CONSOLE");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(PostMessageW(found, WM_USER, 0, 0), FALSE);
    EXPECT_EQ(PostMessageW((HWND)((uintptr_t)found + 1), WM_CLOSE, 0, 0), FALSE);  // no such window there
    EXPECT_EQ(PostMessageW(found, WM_CLOSE, 0, 0), TRUE);
    EXPECT_EQ(helper.NextLine(), "closed");
    EXPECT_TRUE(helper.Ended());
    EXPECT_EQ(PostMessageW(found, WM_CLOSE, 0, 0), FALSE);

    Helper killed(DeviceRoot().Path(), "KVT_TEST_CLASS", "KVT_GUI_CONSOLE");
    ASSERT_TRUE(killed.Ready());
    found = FindWindowW(nullptr, L"KVT_GUI_CONSOLE");
    killed.Kill();
    EXPECT_EQ(PostMessageW(found, WM_CLOSE, 0, 0), FALSE);
}

TEST_F(WindowPresenceTest, AnotherProcessesNewTitleReplacesTheOld) {
    Helper helper(DeviceRoot().Path(), "UPDATE_WINDOW", "Before", "After");
    ASSERT_TRUE(helper.Ready());
    EXPECT_EQ(FindWindowW(nullptr, L"Before"), nullptr);
    EXPECT_NE(FindWindowW(L"UPDATE_WINDOW", L"After"), nullptr);
    EXPECT_EQ(ListedCount(), 1);

    // A process that ends without destroying its window is not found either.
    helper.Finish();
    EXPECT_EQ(FindWindowW(L"UPDATE_WINDOW", nullptr), nullptr);
}

TEST_F(WindowPresenceTest, OwnWindowsAreListedForOthersUntilDestroyed) {
    TestWindow top, child;
    top.Create(nullptr, {0, 0, 10, 10});
    child.Create(top, {0, 0, 5, 5});
    HWND messageOnly = CreateWindowExW(0, L"GuiTestWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    EXPECT_EQ(ListedCount(), 1);
    DestroyWindow(top);
    EXPECT_EQ(ListedCount(), 0);
    DestroyWindow(messageOnly);
}

}  // namespace
