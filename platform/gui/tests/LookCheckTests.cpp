// The look harness: what it accepts, what it catches, what it leaves behind.
#include "LookCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Exercises testsupport::LooksLike against a reference PNG written anew for each test. SetUp makes
// a folder per process, points VELMORA_LOOK_OUTPUT into it and stores a fixed pixel pattern; the
// tests then compare altered copies of that image and check the verdict, the message or the images
// left behind. Settings travel through environment variables, so they are cleared between tests.
class LookCheck : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = fs::temp_directory_path() / ("looks-" + std::to_string(getpid()));
        fs::create_directories(_folder);
        setenv("VELMORA_LOOK_OUTPUT", (_folder / "out").c_str(), 1);
        unsetenv("VELMORA_UPDATE_LOOKS");
        _reference = (_folder / "page.png").string();
        _image.width = 100;
        _image.height = 50;
        // The product wraps modulo 2^32 and keeps its low 24 bits, giving the same varied pattern
        // on each run; pixel 1 becomes 0x3779B1.
        for (int i = 0; i < 100 * 50; ++i) _image.pixels.push_back((plat::Bgrx)(i * 2654435761u) & 0xFFFFFF);
        ASSERT_TRUE(plat::WritePng(_reference, _image));
    }
    void TearDown() override {
        unsetenv("VELMORA_LOOK_OUTPUT");
        fs::remove_all(_folder);
    }
    // Adds `delta` to the green channel of pixel i (kept within 0..255).
    void Nudge(plat::PngImage* image, size_t i, int delta) {
        int g = (int)((image->pixels[i] >> 8) & 0xFF) + delta;
        // Without the clamp a sum such as 250 + 40 = 290 would carry into the red bits when
        // shifted back.
        g = g < 0 ? 0 : g > 255 ? 255 : g;
        image->pixels[i] = (image->pixels[i] & 0xFF00FFu) | ((plat::Bgrx)g << 8);
    }

    fs::path _folder;
    std::string _reference;
    plat::PngImage _image;
};

TEST_F(LookCheck, CatchesOnePixelBeyondTheToleranceAndLeavesActualAndDiff) {
    EXPECT_TRUE(testsupport::LooksLike(_image, _reference));
    plat::PngImage changed = _image;
    const size_t at = 37 * 100 + 61;
    // The change goes towards the middle of the range so the clamp can't shorten it: green 200
    // drops to 160, green 100 rises to 140.
    Nudge(&changed, at, (changed.pixels[at] >> 8 & 0xFF) > 128 ? -40 : 40);
    ::testing::AssertionResult r = testsupport::LooksLike(changed, _reference);
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("(61, 37)"), std::string::npos) << r.message();

    plat::PngImage actual, diff;
    ASSERT_TRUE(plat::ReadPng((_folder / "out" / "page.actual.png").string(), &actual));
    ASSERT_TRUE(plat::ReadPng((_folder / "out" / "page.diff.png").string(), &diff));
    EXPECT_EQ(actual.pixels, changed.pixels);
    EXPECT_EQ(diff.At(61, 37), RGB(255, 0, 0));
    EXPECT_NE(diff.At(60, 37), RGB(255, 0, 0));
}

TEST_F(LookCheck, AcceptsNoiseWithinTheTolerance) {
    plat::PngImage noisy = _image;
    // Clamping can only shrink a step, so no pixel differs by more than 2, yet enough reach 2 to
    // fail a tolerance of 1.
    for (size_t i = 0; i < noisy.pixels.size(); ++i) Nudge(&noisy, i, i % 2 ? 2 : -2);
    EXPECT_TRUE(testsupport::LooksLike(noisy, _reference, {2, 0.0}));
    EXPECT_FALSE(testsupport::LooksLike(noisy, _reference, {1, 0.0}));

    // 50 of 5000 pixels (1 %) far off: allowed by a 1 % share, not by less.
    plat::PngImage spotted = _image;
    for (size_t i = 0; i < 5000; i += 100) Nudge(&spotted, i, (spotted.pixels[i] >> 8 & 0xFF) > 128 ? -99 : 99);
    EXPECT_TRUE(testsupport::LooksLike(spotted, _reference, {2, 0.01}));
    // 0.0098 of 5000 pixels is 49, one fewer than the 50 changed.
    EXPECT_FALSE(testsupport::LooksLike(spotted, _reference, {2, 0.0098}));
}

TEST_F(LookCheck, SizeMismatchAndMissingReferenceFail) {
    plat::PngImage small = _image;
    small.height = 49;
    small.pixels.resize(100 * 49);
    // A tolerance of 255 and a share of 1.0 would admit any pixel values, leaving only the size to
    // reject.
    EXPECT_FALSE(testsupport::LooksLike(small, _reference, {255, 1.0}));

    ::testing::AssertionResult r = testsupport::LooksLike(_image, (_folder / "none.png").string());
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("VELMORA_UPDATE_LOOKS=1"), std::string::npos);
}

TEST_F(LookCheck, UpdateModeWritesTheReference) {
    setenv("VELMORA_UPDATE_LOOKS", "1", 1);
    const std::string fresh = (_folder / "new" / "home.png").string();
    EXPECT_TRUE(testsupport::LooksLike(_image, fresh));
    // Back in compare mode, the calls below read the file just written instead of replacing it.
    unsetenv("VELMORA_UPDATE_LOOKS");
    EXPECT_TRUE(testsupport::LooksLike(_image, fresh));
    plat::PngImage other = _image;
    Nudge(&other, 0, (other.pixels[0] >> 8 & 0xFF) > 128 ? -50 : 50);
    EXPECT_FALSE(testsupport::LooksLike(other, fresh));
}

}  // namespace
