// The GStreamer backends' library: loaded with the first graph, not with
// the program, and a library that cannot be loaded gives no backends and
// says why instead of failing the process.
#include "TestSupport.h"
#include "core/Debug.h"
#include "media/internal/GstLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace plat::media {
namespace {

using testsupport::LibraryLoaded;

// Read as the program starts, before any test has made a graph.
const bool kGstreamerLoadedAtStart = LibraryLoaded(kGstLibraryFile) || LibraryLoaded("libgstreamer-1.0.so");

TEST(GstLibrary, GStreamerLoadsWithTheFirstGraphNotWithTheProgram) {
    EXPECT_FALSE(kGstreamerLoadedAtStart);
    EXPECT_NE(CreateMediaGraph(GraphKind::Video), nullptr);
    EXPECT_TRUE(LibraryLoaded(kGstLibraryFile));
    EXPECT_TRUE(LibraryLoaded("libgstreamer-1.0.so"));
    EXPECT_NE(GStreamerInputBackend(), nullptr);
}

TEST(GstLibrary, ALibraryThatCannotBeLoadedGivesNoBackendsAndSaysWhy) {
    struct Case {
        const char* file;
        const char* said;  // part of the line on the debug output
    };
    const Case cases[] = {
        {"/nonexistent/libPlatformMediaGst.so", "/nonexistent/libPlatformMediaGst.so"},
        {"libc.so.6", kGstBackendsFactory},  // loads, but has no factory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PlatformDebug_BeginCapture();
        const GstBackends backends = LoadGstBackends(c.file);
        const std::wstring said = PlatformDebug_EndCapture();
        EXPECT_EQ(backends.media, nullptr);
        EXPECT_EQ(backends.input, nullptr);
        EXPECT_NE(said.find(L"no media graph can be made"), std::wstring::npos) << said;
        EXPECT_NE(said.find(std::wstring(c.said, c.said + strlen(c.said))), std::wstring::npos) << said;
    }
}

}  // namespace
}  // namespace plat::media
