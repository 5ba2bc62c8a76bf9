// libcurl loaded with the first request, not with the console, and a libcurl
// that cannot be loaded gives no calls and says why.
#include "CloudFixture.h"
#include "CurlCalls.h"
#include "core/Debug.h"

#include <cstring>

namespace wifitest {
namespace {

using testsupport::LibraryLoaded;

// Read as the program starts, before any test has made a request.
const bool kCurlLoadedAtStart = LibraryLoaded("libcurl.so");

TEST_F(CloudTest, LibcurlLoadsWithTheFirstRequest) {
    EXPECT_FALSE(kCurlLoadedAtStart);
    Online();
    ASSERT_TRUE(WaitFor(WIFI_REQ_LOCATION));
    EXPECT_EQ(StatusOf(WIFI_REQ_LOCATION), 0);
    EXPECT_TRUE(LibraryLoaded("libcurl.so"));
}

TEST(CurlCalls, ALibraryThatCannotBeLoadedGivesNoCallsAndSaysWhy) {
    struct Case {
        const char* file;
        const char* said;  // part of the line on the debug output
    };
    const Case cases[] = {
        {"/nonexistent/libcurl.so.4", "/nonexistent/libcurl.so.4"},
        {"libc.so.6", "curl_global_init"},  // loads, but has none of the calls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CurlCalls calls{};
        PlatformDebug_BeginCapture();
        EXPECT_FALSE(LoadCurlCalls(c.file, calls));
        const std::wstring said = PlatformDebug_EndCapture();
        EXPECT_NE(said.find(L"no request can be sent"), std::wstring::npos) << said;
        EXPECT_NE(said.find(std::wstring(c.said, c.said + strlen(c.said))), std::wstring::npos) << said;
    }
}

}  // namespace
}  // namespace wifitest
