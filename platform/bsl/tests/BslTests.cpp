// The motor board's bootstrap loader stand-in: the TI-TXT reader and the
// loader's calls over the simulated board.
#include "TiTxt.h"

#include "TestSupport.h"
#include "core/Process.h"
#include "device/Msp430Bsl.h"
#include "device/Simulator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using plat::bsl::FirmwareImage;
using plat::bsl::ParseTiTxt;

TEST(TiTxt, ReadsSegmentsOfBytes) {
    FirmwareImage image;
    std::string error;
    ASSERT_TRUE(ParseTiTxt("@C000\r\n31 40 00 0A\r\nb2 40\r\n@fffe\r\n00 C0\r\nq\r\n", image, error)) << error;
    ASSERT_EQ(image.bytes.size(), 8u);
    EXPECT_EQ(image.bytes.at(0xC000), 0x31);
    EXPECT_EQ(image.bytes.at(0xC004), 0xB2);
    EXPECT_EQ(image.bytes.at(0xFFFF), 0xC0);
    FirmwareImage digits;
    ASSERT_TRUE(ParseTiTxt("@0\n31 32 33 34 35 36 37 38 39\nq", digits, error));
    EXPECT_EQ(digits.Crc32(), 0xCBF43926u);  // CRC-32 of "123456789"
}

TEST(TiTxt, MalformedImagesAreRefused) {
    const char* cases[] = {
        "",                              // no bytes, no q
        "@C000\n31 40\n",                // no q
        "@C000\nq\n",                    // no bytes
        "31 40\n@C000\nq\n",             // bytes before an address
        "@C000\n31 4\nq\n",              // half a byte
        "@C000\n31 40G\nq\n",            // not hex
        "@C000\n31 40\nq\n@D000\n",      // text after q
        "@100000\n31\nq\n",              // past the address space
        "@FFFFF\n31 32\nq\n",            // runs past it
        "@C000\n31\n@C000\n32\nq\n",     // one address twice
        "@\n31\nq\n",                    // an address without digits
        "@C000\n31 40 ; comment\nq\n",   // anything else
    };
    for (const char* text : cases) {
        FirmwareImage image;
        std::string error;
        EXPECT_FALSE(ParseTiTxt(text, image, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

std::vector<int> g_progress;
void Progress(int percent) { g_progress.push_back(percent); }

class Loader : public ::testing::Test {
protected:
    Loader() {
        PlatformDevice_Reset();
        g_progress.clear();
    }
    ~Loader() override { PlatformDevice_Reset(); }
    testsupport::TempDeviceRoot root;
};

TEST_F(Loader, LoadsAGoodImageIntoTheBoardAndReportsItsProgress) {
    std::string text = "@C000\n";
    for (int i = 0; i < 1000; ++i) text += "A5 ";
    text += "\nq\n";
    root.WriteHostFile("hdd/fw/MCB.txt", text);
    {
        // No port yet in a library just loaded, as the update manager loads
        // it (a copy is an instance of its own, whatever port this
        // program's has been given by an earlier test).
        std::filesystem::create_directories(root.HostPath("Nand Flash"));
        std::filesystem::copy_file(BSL_LIBRARY, root.HostPath("Nand Flash/msp430_bsl.dll"));
        HMODULE library = LoadLibraryW(L"\\Nand Flash\\msp430_bsl.dll");
        ASSERT_NE(library, nullptr);
        auto update = (MSP430BSL_Update_Fn)GetProcAddress(library, "MSP430BSL_Update");
        ASSERT_NE(update, nullptr);
        EXPECT_EQ(update(L"\\hdd\\", L"fw\\MCB.txt", Progress), MSP430BSL_ERR_PORT);
        FreeLibrary(library);
    }
    EXPECT_FALSE(MSP430BSL_SetPort(0));
    ASSERT_TRUE(MSP430BSL_SetPort(4));
    EXPECT_EQ(MSP430BSL_Update(L"\\hdd\\", L"fw\\MCB.txt", Progress), MSP430BSL_OK);
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.front(), 0);
    EXPECT_EQ(g_progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(g_progress.begin(), g_progress.end()));
    EXPECT_NE(PlatformDevice_Control("status").find(" firmware=4:1000:"), std::string::npos);
}

TEST_F(Loader, ABadOrMissingFileOrASilentBoardIsAnError) {
    MSP430BSL_SetPort(1);
    root.WriteHostFile("hdd/bad.txt", "@C000\n31 4\nq\n");
    root.WriteHostFile("hdd/good.txt", "@C000\n31 40\nq\n");
    EXPECT_EQ(MSP430BSL_Update(L"\\hdd\\", L"missing.txt", Progress), MSP430BSL_ERR_FILE);
    EXPECT_EQ(MSP430BSL_Update(L"\\hdd\\", L"bad.txt", Progress), MSP430BSL_ERR_FORMAT);
    EXPECT_TRUE(g_progress.empty());  // nothing is sent of a bad image
    EXPECT_NE(PlatformDevice_Control("status").find(" firmware=-"), std::string::npos);
    PlatformDevice_Control("fault board silent");
    EXPECT_EQ(MSP430BSL_Update(L"\\hdd\\", L"good.txt", Progress), MSP430BSL_ERR_NO_ANSWER);
}

}  // namespace
