// The fixture of the video library's tests: a device root, the manual clock,
// the fake media backend and a freshly loaded player.
#pragma once

#include "MediaTestHooks.h"
#include "TestSupport.h"
#include "TraceCapture.h"
#include "VIDEO.h"
#include "VideoPlayer.h"
#include "gui/Windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace videotest {

// The owner window: a top-level window at (10, 20), 320 x 240.
inline const RECT kOwnerRect{10, 20, 330, 260};

class VideoTest : public ::testing::Test {
protected:
    VideoTest() {
        testsupport::UseManualClock();
        fake = std::make_shared<plat::media::FakeMediaBackend>();
        plat::media::SetMediaBackend(fake);
        video::VideoLibraryUnload();
        tracecapture::Clear();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"VideoOwner";
        RegisterClassW(&windowClass);  // once per process; later calls fail harmlessly
        owner = CreateWindowExW(0, L"VideoOwner", L"", WS_POPUP, kOwnerRect.left, kOwnerRect.top,
                                kOwnerRect.right - kOwnerRect.left, kOwnerRect.bottom - kOwnerRect.top, nullptr,
                                nullptr, nullptr, nullptr);
    }
    ~VideoTest() override {
        VIDEO_Close();
        video::VideoLibraryUnload();
        plat::media::SetMediaBackend(nullptr);
        DestroyWindow(owner);
    }
    // The owner's handle as the backend's log writes it.
    std::string OwnerText() const { return std::to_string((intptr_t)owner); }

    // A file below the device root ("storage card/demo/a.mp4").
    void MakeFile(const std::string& relative) { root.WriteHostFile(relative, "media"); }
    // Plays "\clip.mp4" with the default script and clears the backend's log.
    void PlayClip() {
        MakeFile("clip.mp4");
        ASSERT_EQ(VIDEO_PlayFile(L"\\clip.mp4", owner), 1);
        fake->ClearLog();
    }
    std::vector<std::string> Log() const { return fake->Log(); }
    bool Logged(const std::string& entry) const {
        for (const auto& e : fake->Log())
            if (e == entry) return true;
        return false;
    }

    testsupport::TempDeviceRoot root;
    std::shared_ptr<plat::media::FakeMediaBackend> fake;
    HWND owner = nullptr;
};

}  // namespace videotest
