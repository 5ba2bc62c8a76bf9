// The fixture of the course engine's tests: a device root holding a small
// course, the manual clock, the fake media backend, the engine's events
// caught on the test thread and the audio players' datagrams caught on
// ports of the test's own.
#pragma once

#include "CQVManager.h"
#include "MediaTestHooks.h"
#include "QVFileWriter.h"
#include "Scenara.h"
#include "ScenaraTesting.h"
#include "TestSupport.h"
#include "com/Bstr.h"
#include "core/Codec.h"
#include "core/Messages.h"
#include "core/Sync.h"
#include "net/Winsock.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

using qvwrite::kNone;

struct Datagram {
    uint32_t command = 0;
    int instance = -1;
    uint32_t length = 0;
    std::string payload;  // the bytes the length names
    size_t size = 0;
};

struct QVEvent {
    int code;
    LPARAM value;
    std::wstring name;  // codes 8 and 9
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        testsupport::UseManualClock();
        fake = std::make_shared<plat::media::FakeMediaBackend>();
        plat::media::SetMediaBackend(fake);
        OpenPlayerPorts();
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the test thread's queue, for the engine's events
        QV_SetParentThread(GetCurrentThreadId());
        // The engine's switches are the process's: on, as the engine starts, whatever a test before turned off.
        QV_EnableBackgroundMusic(1);
        QV_EnableSoundEffects(1);
        // The level too is the process's: level 1, as the engine starts, whatever a test before chose.
        ScenaraTest_ResetLevel();
    }
    ~EngineTest() override {
        // Closing waits for the playback thread, which sleeps on the manual clock.
        WhileAdvancing([] { QV_Uninitialize(); });
        Events();  // frees the names still waiting

        plat::media::SetMediaBackend(nullptr);
        for (int s : players)
            if (s >= 0) close(s);
    }

    // Two sockets on free neighbouring ports: the players 0 and 1.
    void OpenPlayerPorts() {
        std::vector<int> sockets;
        const int base = testsupport::BindFreeUdpPorts(2, &sockets);
        ASSERT_GE(base, 0) << "no free ports";
        players[0] = sockets[0];
        players[1] = sockets[1];
        playerBase = base;
        ScenaraTest_SetPlayerPorts(base);
    }
    // The datagrams player `n` received since the last call.
    std::vector<Datagram> Received(int n) {
        std::vector<Datagram> out;
        unsigned char buffer[2048];
        while (true) {
            ssize_t got = recv(players[n], buffer, sizeof buffer, MSG_DONTWAIT);
            if (got < 0) break;
            Datagram d;
            d.size = (size_t)got;
            if (got >= 13) {
                memcpy(&d.command, buffer, 4);
                d.instance = buffer[4];
                memcpy(&d.length, buffer + 9, 4);
                d.payload.assign(reinterpret_cast<char*>(buffer + 13), std::min<size_t>(d.length, (size_t)got - 13));
            }
            out.push_back(d);
        }
        return out;
    }
    static std::vector<uint32_t> Commands(const std::vector<Datagram>& list) {
        std::vector<uint32_t> out;
        for (const Datagram& d : list) out.push_back(d.command);
        return out;
    }

    // ---- the course ----
    // Writes a host file below the course folder "nand/qv".
    void Write(const std::string& relative, const std::string& bytes) { root.WriteHostFile("nand/qv/" + relative, bytes); }
    // A package (min/max video speed 66/133, speeds 400 to 800) and a
    // playlist of the given entries; entry `splash` and `cooldown` marked.
    void WriteCourse(const std::vector<std::string>& entries, int splash = -1, int cooldown = -1,
                     const std::string& file = "course.ply", const std::string& name = "Lakes") {
        Write("INFO", "<package><minvideospeed>66</minvideospeed><maxvideospeed>133</maxvideospeed>"
                      "<startspeed>400</startspeed><stopspeed>800</stopspeed></package>");
        std::string xml = "<playlist><name>" + name + "</name><still>still.png</still><videos>";
        for (size_t i = 0; i < entries.size(); ++i) {
            const char* mark = (int)i == splash ? " kind=\"splash\"" : (int)i == cooldown ? " kind=\"cooldown\"" : "";
            xml += std::string("<video") + mark + ">" + entries[i] + "</video>";
        }
        Write(file, xml + "</videos></playlist>");
    }
    // An event file "folder\name.evt" for the video "folder\name.mp4".
    void WriteVideo(const std::string& folder, const std::string& name, uint32_t frames, const std::string& records) {
        Write(folder + "/" + name + ".evt", qvwrite::Header(frames, name + ".mp4") + records);
        Write(folder + "/" + name + ".mp4", "video");
    }
    // The usual course: a splash and two videos, the folder read and its course selected.
    void LoadThreeVideoCourse(const std::string& aRecords = "", const std::string& bRecords = "") {
        WriteVideo("s", "s", 300, "");
        WriteVideo("a", "a", 600, aRecords);
        WriteVideo("b", "b", 900, bRecords);
        WriteCourse({"s\\s.evt", "a\\a.evt", "b\\b.evt"}, 0);
        ASSERT_EQ(QV_Initialize(), 0);
        ASSERT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 0);
        ASSERT_EQ(QV_SelectWorkout(0), 0);
    }

    // ---- time and events ----
    void Run(DWORD ms) { PlatformClock_AdvanceBy(ms, 100); }
    // Runs `work` on a thread of its own while the clock moves on, for calls
    // that wait for the playback thread.
    void WhileAdvancing(const std::function<void()>& work) {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            work();
            done = true;
        });
        // Until the call returns: a fixed number of steps can all pass before
        // a starved worker even starts waiting, which then waits for a clock
        // that nobody moves.
        while (!done) {
            Run(100);
            std::this_thread::yield();
        }
        worker.join();
    }
    // The engine's events posted since the last call.
    std::vector<QVEvent> Events() {
        std::vector<QVEvent> out;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QV_EVENT, WM_QV_EVENT, PM_REMOVE)) {
            QVEvent e{(int)msg.wParam, msg.lParam, L""};
            if (e.code == QV_EVENT_VIDEO || e.code == QV_EVENT_SOUND) {
                BSTR text = reinterpret_cast<BSTR>(msg.lParam);
                e.name = plat::BstrText(text);
                SysFreeString(text);
            }
            out.push_back(e);
        }
        return out;
    }
    static std::vector<int> Codes(const std::vector<QVEvent>& events) {
        std::vector<int> out;
        for (const QVEvent& e : events) out.push_back(e.code);
        return out;
    }
    static std::vector<LPARAM> Values(const std::vector<QVEvent>& events, int code) {
        std::vector<LPARAM> out;
        for (const QVEvent& e : events)
            if (e.code == code) out.push_back(e.value);
        return out;
    }
    // The video plays to its end.
    void EndVideo() { fake->QueueEvent(1, 0, 0); }

    testsupport::TempDeviceRoot root;
    std::shared_ptr<plat::media::FakeMediaBackend> fake;
    int players[2] = {-1, -1};
    int playerBase = -1;
};

}  // namespace qvtest
