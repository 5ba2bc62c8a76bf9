// The fixture of the video library's tests: a device root, the manual clock,
// the fake media backend and a freshly loaded player.
#pragma once

#include "FakeMediaGraph.h"
#include "TestSupport.h"
#include "TraceCapture.h"
#include "VIDEO.h"
#include "VideoPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace videotest {

// Owner windows are stand-in handles: the window system is not part of this
// test program, which answers GetWindowRect for them itself.
inline const HWND kOwner = (HWND)(intptr_t)0x1234;
inline const RECT kOwnerRect{10, 20, 330, 260};

class VideoTest : public ::testing::Test {
protected:
    VideoTest() {
        testsupport::UseManualClock();
        fake = std::make_shared<plat::media::FakeMediaBackend>();
        plat::media::SetMediaBackend(fake);
        video::VideoLibraryUnload();
        tracecapture::Clear();
    }
    ~VideoTest() override {
        VIDEO_Close();
        video::VideoLibraryUnload();
        plat::media::SetMediaBackend(nullptr);
    }

    // A file below the device root ("storage card/demo/a.mp4").
    void MakeFile(const std::string& relative) { root.WriteHostFile(relative, "media"); }
    // Plays "\clip.mp4" with the default script and clears the backend's log.
    void PlayClip() {
        MakeFile("clip.mp4");
        ASSERT_EQ(VIDEO_PlayFile(L"\\clip.mp4", kOwner), 1);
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
};

}  // namespace videotest
