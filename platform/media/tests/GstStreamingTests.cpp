// What keeps a playing video on time: the streaming threads at the priority
// the video library writes for DirectShow's threads, frames handed to the
// overlay reused only once nobody holds them, and the decoders loaded before
// the first file.
#include "TestMedia.h"
#include "core/Registry.h"
#include "core/Sync.h"
#include "gui/internal/VideoOverlay.h"
#include "media/internal/MediaBackend.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>

using namespace plat::media;
using Clock = std::chrono::steady_clock;
using testsupport::LibraryLoaded;

namespace {

class GstStreaming : public ::testing::Test {
protected:
    std::unique_ptr<IMediaGraph> Play(const std::string& clip) {
        EXPECT_TRUE(testmedia::CopyInto(root, "storage card/clip.mp4", clip));
        auto graph = CreateMediaGraph(GraphKind::Video);
        if (!graph || graph->RenderFile(L"\\Storage Card\\clip.mp4") != S_OK || graph->Run() != S_OK) {
            ADD_FAILURE() << "the clip does not play";
            return nullptr;
        }
        return graph;
    }
    // Calls fn(frame) for each new frame in the overlay until the graph ends.
    template <class F>
    static void EachFrame(IMediaGraph& graph, F&& fn) {
        uint64_t seen = plat::VideoOverlayGetState().framesPushed;
        const Clock::time_point until = Clock::now() + std::chrono::seconds(10);
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        while (Clock::now() < until && !(SUCCEEDED(graph.GetEvent(&code, &p1, &p2, 0)) && code == EC_COMPLETE)) {
            plat::VideoOverlayState state = plat::VideoOverlayGetState();
            if (state.framesPushed != seen && state.frame) {
                seen = state.framesPushed;
                fn(state.frame);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    testsupport::TempDeviceRoot root;
};

uint64_t Checksum(const plat::VideoFrame& f) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : f.pixels) h = (h ^ b) * 1099511628211ull;
    return h ^ f.ptsMs;
}

TEST_F(GstStreaming, AFrameIsReusedOnlyOnceNobodyHoldsIt) {
    // Held: every frame keeps its pixels while the later ones arrive.
    auto graph = Play(testmedia::Mp4());
    ASSERT_NE(graph, nullptr);
    std::vector<std::pair<std::shared_ptr<const plat::VideoFrame>, uint64_t>> held;
    EachFrame(*graph, [&](std::shared_ptr<const plat::VideoFrame> f) { held.emplace_back(f, Checksum(*f)); });
    graph.reset();
    ASSERT_GT(held.size(), 20u);
    std::set<const plat::VideoFrame*> distinct;
    for (const auto& [frame, sum] : held) {
        EXPECT_EQ(Checksum(*frame), sum) << "frame at " << frame->ptsMs << " ms was written again";
        distinct.insert(frame.get());
    }
    EXPECT_EQ(distinct.size(), held.size());

    // Let go: the same few frames come back, also after frames were held.
    held.resize(held.size() / 2);
    graph = Play(testmedia::Mp4());
    ASSERT_NE(graph, nullptr);
    std::set<const plat::VideoFrame*> objects;
    int frames = 0;
    EachFrame(*graph, [&](std::shared_ptr<const plat::VideoFrame> f) {
        objects.insert(f.get());
        ++frames;
    });
    EXPECT_GT(frames, 20);
    EXPECT_LT(objects.size(), (size_t)frames / 2);
    for (const auto& [frame, sum] : held) EXPECT_EQ(Checksum(*frame), sum) << "a frame still held was written again";
}

// The scheduling class, priority and name of the threads GStreamer named for
// their streaming tasks ("vqueue:src", "qtdemux0:sink" ...).
struct StreamingThread {
    int policy = 0, priority = 0;
    std::string name;
};
std::map<pid_t, StreamingThread> StreamingThreads() {
    std::map<pid_t, StreamingThread> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream commFile(task.path() / "comm");
        std::string comm;
        std::getline(commFile, comm);
        if (comm.find(":src") == std::string::npos && comm.find(":sink") == std::string::npos) continue;
        const pid_t tid = (pid_t)std::stoi(task.path().filename().string());
        sched_param param{};
        const int policy = sched_getscheduler(tid) & ~SCHED_RESET_ON_FORK;
        sched_getparam(tid, &param);
        threads[tid] = {policy, param.sched_priority, comm};
    }
    return threads;
}

// The streaming threads of the graph started after `before` was taken: those
// named after a task none had then. GStreamer keeps the threads of graphs
// gone for the next ones, idle under the name of their last task and at the
// priority it ran at; a task of this graph named as one before it (a playbin's
// "vqueue:src") cannot be told from them and is left out. Every graph's
// demuxer is a new element with a new number, so there is always one.
std::map<pid_t, StreamingThread> NewStreamingThreads(const std::map<pid_t, StreamingThread>& before) {
    std::set<std::string> names;
    for (const auto& [tid, thread] : before) names.insert(thread.name);
    std::map<pid_t, StreamingThread> threads = StreamingThreads();
    std::erase_if(threads, [&](const auto& entry) { return names.count(entry.second.name) != 0; });
    return threads;
}

TEST_F(GstStreaming, StreamingThreadsRunAtThePriorityWrittenForDirectShowsThreads) {
    // Whether this process may run threads in real time at all.
    bool realTime = false;
    std::thread([&] {
        realTime = SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) &&
                   PlatformThread_PriorityApplied(GetCurrentThread()) &&
                   (sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_RR;
    }).join();
    if (!realTime) GTEST_SKIP() << "this process may not run threads in real time";

    // As VIDEO_Open writes them: "Video" 248, the platform's time-critical.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\DirectShow\\ThreadPriority", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD video = 248;
    RegSetValueExW(key, L"Video", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&video), sizeof video);
    RegCloseKey(key);
    auto before = StreamingThreads();
    auto graph = Play(testmedia::Mp4());
    ASSERT_NE(graph, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto threads = NewStreamingThreads(before);
    ASSERT_FALSE(threads.empty());
    for (const auto& [tid, thread] : threads) {
        EXPECT_EQ(thread.policy, SCHED_RR) << thread.name;
        EXPECT_EQ(thread.priority, 2) << thread.name;
    }
    graph.reset();

    // Without the key they are ordinary threads.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\DirectShow\\ThreadPriority");
    before = StreamingThreads();
    graph = Play(testmedia::Mp4());
    ASSERT_NE(graph, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    threads = NewStreamingThreads(before);
    ASSERT_FALSE(threads.empty());
    for (const auto& [tid, thread] : threads) EXPECT_EQ(thread.policy, SCHED_OTHER) << thread.name;
}

TEST_F(GstStreaming, WarmingUpLoadsTheDecodersBeforeAnyFile) {
    if (LibraryLoaded("libgstlibav.so")) GTEST_SKIP() << "an earlier test of this process loaded the decoders";
    const Clock::time_point asked = Clock::now();
    WarmUpMediaGraphs();
    EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(100));  // it returns at once
    const Clock::time_point until = Clock::now() + std::chrono::seconds(30);
    // The demuxers and the decoders.
    while (Clock::now() < until && !(LibraryLoaded("libgstlibav.so") && LibraryLoaded("libgstisomp4.so")))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(LibraryLoaded("libgstlibav.so"));
    EXPECT_TRUE(LibraryLoaded("libgstisomp4.so"));
    EXPECT_FALSE(LibraryLoaded("libgstpango.so")) << "the caption overlay waits for a file with captions";
    // A file then plays as ever.
    auto graph = Play(testmedia::Mp4());
    ASSERT_NE(graph, nullptr);
    int frames = 0;
    EachFrame(*graph, [&](std::shared_ptr<const plat::VideoFrame>) { ++frames; });
    EXPECT_GT(frames, 20);
}

}  // namespace
