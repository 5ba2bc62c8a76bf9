// Comparing images with references.
#include "LookCheck.h"

#include "gui/internal/Compose.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace testsupport {

namespace {

// Unset, empty and exactly "0" all mean off; any other value turns the mode on, even "false". The
// variable is read again on every call.
bool UpdateMode() {
    const char* v = std::getenv("VELMORA_UPDATE_LOOKS");
    return v && *v && std::string(v) != "0";
}

// The largest distance of the three low bytes, not their sum; bits 24 and up are ignored. For
// example 0x102030 against 0x122130 has distances 2, 1 and 0 and gives 2. Each channel becomes an
// int before the subtraction, so a negative difference does not wrap round.
int ChannelDelta(plat::Bgrx a, plat::Bgrx b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int d = std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF));
        if (d > most) most = d;
    }
    return most;
}

// Both images must have the same size, since one index walks both; LooksLike returns on a size
// mismatch before it gets here. The test is the one Compare uses, so with the same channel limit
// the red pixels are exactly those it counted.
plat::PngImage DiffImage(const plat::PngImage& actual, const plat::PngImage& reference, int channel) {
    plat::PngImage diff = actual;
    for (size_t i = 0; i < diff.pixels.size(); ++i) {
        const plat::Bgrx a = actual.pixels[i];
        if (ChannelDelta(a, reference.pixels[i]) > channel) {
            diff.pixels[i] = 0xFF0000;  // red
        } else {
            // Faded grey, so that the red stands out against the page.
            int grey = (int)(((a >> 16) & 0xFF) + ((a >> 8) & 0xFF) + (a & 0xFF)) / 3;
            // Squeezes 0..255 into 160..255: black becomes 160, 128 becomes 160 + 47 = 207, and
            // white stays 255.
            grey = 160 + grey * 95 / 255;
            diff.pixels[i] = ((plat::Bgrx)grey << 16) | ((plat::Bgrx)grey << 8) | (plat::Bgrx)grey;
        }
    }
    return diff;
}

// firstX and firstY stay -1 while no pixel is over the limit, whereas worst can be above 0 even
// then.
struct Comparison {
    size_t differing = 0;
    int worst = 0;
    long firstX = -1, firstY = -1;
};

// Images of the same size.
Comparison Compare(const plat::PngImage& actual, const plat::PngImage& reference, int channel) {
    Comparison c;
    for (size_t i = 0; i < actual.pixels.size(); ++i) {
        int d = ChannelDelta(actual.pixels[i], reference.pixels[i]);
        // The count goes up only when the left side holds, and its old value 0 marks the first
        // differing pixel in row order.
        if (d > channel && c.differing++ == 0) {
            // Pixels lie row after row: at width 100, index 250 is x 50, y 2.
            c.firstX = (long)(i % (size_t)actual.width);
            c.firstY = (long)(i / (size_t)actual.width);
        }
        if (d > c.worst) c.worst = d;
    }
    return c;
}

// The product is kept as a fraction: a share of 0.01 of 250 pixels is 2.5, so 2 differing pixels
// pass and 3 fail.
double Allowed(const plat::PngImage& actual, const LookTolerance& tolerance) {
    return tolerance.share * (double)actual.pixels.size();
}

}  // namespace

// The size tests must come first: they stop the evaluation before Compare indexes the reference
// with the actual image's pixel count.
bool LookMatches(const plat::PngImage& actual, const plat::PngImage& reference, const LookTolerance& tolerance) {
    return actual.width == reference.width && actual.height == reference.height &&
           (double)Compare(actual, reference, tolerance.channel).differing <= Allowed(actual, tolerance);
}

std::string LookOutputFolder() {
    const char* v = std::getenv("VELMORA_LOOK_OUTPUT");
    if (v && *v) return v;
    return (std::filesystem::current_path() / "look-output").string();
}

::testing::AssertionResult LooksLike(const plat::PngImage& actual, const std::string& referencePath,
                                     const LookTolerance& tolerance) {
    namespace fs = std::filesystem;
    // Comes before the reference is read, so that a missing one can be made and an existing one is
    // replaced without a comparison.
    if (UpdateMode()) {
        std::error_code ec;
        fs::path parent = fs::path(referencePath).parent_path();
        // A bare file name has no parent folder to make. The error code is not looked at, as a
        // folder that could not be made shows up when the write fails.
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (!plat::WritePng(referencePath, actual))
            return ::testing::AssertionFailure() << "cannot write the reference " << referencePath;
        std::fprintf(stderr, "look: wrote the reference %s\n", referencePath.c_str());
        return ::testing::AssertionSuccess();
    }
    plat::PngImage reference;
    if (!plat::ReadPng(referencePath, &reference))
        return ::testing::AssertionFailure() << "no reference " << referencePath
                                             << " (run with VELMORA_UPDATE_LOOKS=1 to make it)";

    const std::string name = fs::path(referencePath).stem().string();
    const fs::path out = fs::path(LookOutputFolder());
    std::error_code ec;
    fs::create_directories(out, ec);
    const std::string actualPath = (out / (name + ".actual.png")).string();
    const std::string diffPath = (out / (name + ".diff.png")).string();

    // Must return before Compare and DiffImage, which need equal sizes; so only the actual image
    // is written here.
    if (actual.width != reference.width || actual.height != reference.height) {
        plat::WritePng(actualPath, actual);
        return ::testing::AssertionFailure() << name << ": " << actual.width << "x" << actual.height
                                             << " against a reference of " << reference.width << "x"
                                             << reference.height << "; actual image " << actualPath;
    }
    const Comparison c = Compare(actual, reference, tolerance.channel);
    const size_t differing = c.differing;
    const int worst = c.worst;
    const long firstX = c.firstX, firstY = c.firstY;
    const double allowed = Allowed(actual, tolerance);
    // The limit itself still passes, which lets a share of 0 hold when nothing differs.
    if ((double)differing <= allowed) return ::testing::AssertionSuccess();

    plat::WritePng(actualPath, actual);
    plat::WritePng(diffPath, DiffImage(actual, reference, tolerance.channel));
    std::ostringstream message;
    message << name << ": " << differing << " of " << actual.pixels.size() << " pixels differ by more than "
            << tolerance.channel << " (allowed " << (size_t)allowed << "), the first at (" << firstX << ", "
            << firstY << "), the largest difference " << worst << "; actual image " << actualPath
            << ", diff image " << diffPath;
    return ::testing::AssertionFailure() << message.str();
}

::testing::AssertionResult ScreenLooksLike(const std::string& referencePath, const LookTolerance& tolerance) {
    return LooksLike(plat::ComposeScreen(), referencePath, tolerance);
}

::testing::AssertionResult ScreenShowsNo(COLORREF colour) {
    const plat::PngImage screen = plat::ComposeScreen();
    int count = 0;
    POINT first{};
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (screen.At(x, y) == colour && count++ == 0) first = {x, y};
    if (count == 0) return ::testing::AssertionSuccess();
    char hex[16];
    snprintf(hex, sizeof hex, "0x%06X", (unsigned)colour);
    return ::testing::AssertionFailure() << count << " pixels of colour " << hex << " show, the first at (" << first.x
                                         << ", " << first.y << ")";
}

}  // namespace testsupport
