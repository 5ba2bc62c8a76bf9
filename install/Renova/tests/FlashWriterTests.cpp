// Writing a system image to the flash disk "DSK1:": its CRC, its blocks,
// and the images that are refused before anything is written.
#include "FlashWriter.h"

#include "DeviceTestHooks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// 32768 bytes, so the 128 KiB that the CRC covers are exactly four blocks.
constexpr size_t kBlock = 64 * 512;  // a track of the flash disk

// An image of `size` bytes whose first 128 KiB carry their CRC at byte 16
// (unless `goodCrc` is false).
std::string Image(size_t size, bool goodCrc = true) {
    std::string image(size, '\0');
    // The i / 251 term keeps the blocks different: i * 7 alone repeats every 256 bytes, so all
    // blocks would be equal and one written in the wrong place would not show. Byte 0 of the first
    // block is 0, byte 0 of the second (i = 32768) is 130.
    for (size_t i = 0; i < size; ++i) image[i] = (char)((i * 7 + i / 251) & 0xFF);
    // A shorter image stays without a CRC, as computing one would read past its end.
    if (size >= kImageCrcBytes) {
        // Storing the result at byte 16 does not change it, since bytes 16 to 23 are left out of
        // the sum.
        uint32_t crc = ImageHeaderCrc((const uint8_t*)image.data());
        if (!goodCrc) crc ^= 1;
        memcpy(&image[kImageCrcOffset], &crc, 4);
    }
    return image;
}

class FlashWriterTest : public ::testing::Test {
protected:
    // The counts are not part of the fixture, so they are cleared on both sides of a test.
    FlashWriterTest() { plat::ResetFlashDiskCounts(); }
    ~FlashWriterTest() override { plat::ResetFlashDiskCounts(); }

    bool Write(const std::string& image) {
        root.WriteHostFile("hdd/NK.bin", image);
        CFlashWriter writer;
        return writer.WriteImage(L"\\hdd\\NK.bin");
    }
    std::string Disk(size_t bytes) const {
        std::ifstream in(root.HostPath(".system/flash-disk"), std::ios::binary);
        std::string data(bytes, '\0');
        in.read(data.data(), (std::streamsize)bytes);
        return data;
    }
    bool Complete() const { return root.HostFileExists(".system/flash-disk.complete"); }

    testsupport::TempDeviceRoot root;
};

TEST(ImageCrc, IsTheReflectedTableCrcOfItsPolynomial) {
    EXPECT_EQ(ImageCrc32(0, (const uint8_t*)"abc", 3), 0x911614F3u);
    // A length of 0 returns the starting value and leaves the null pointer unread.
    EXPECT_EQ(ImageCrc32(0, nullptr, 0), 0u);
    // Bytes 16 to 23 do not count.
    std::string a = Image(kImageCrcBytes), b = a;
    for (int i = 16; i < 24; ++i) b[i] = (char)~b[i];
    EXPECT_EQ(ImageHeaderCrc((const uint8_t*)a.data()), ImageHeaderCrc((const uint8_t*)b.data()));
    // Byte 24 is the first one counted again after the gap; a single changed bit there must show.
    b[24] ^= 1;
    EXPECT_NE(ImageHeaderCrc((const uint8_t*)a.data()), ImageHeaderCrc((const uint8_t*)b.data()));
}

TEST_F(FlashWriterTest, WritesOneRequestABlockAndTheClosingRequest) {
    struct Case {
        size_t size;
        uint64_t writes;
    } cases[] = {
        {4 * kBlock, 4},          // an exact multiple of the block
        {4 * kBlock + 1, 5},      // one byte more adds one request
        {kImageCrcBytes + 700, 5},
    };
    for (const Case& c : cases) {
        plat::ResetFlashDiskCounts();
        const std::string image = Image(c.size);
        ASSERT_TRUE(Write(image)) << c.size;
        EXPECT_EQ(plat::FlashDiskRequestCounts().writes, c.writes) << c.size;
        EXPECT_EQ(plat::FlashDiskRequestCounts().controls, 1u) << c.size;
        // Whole blocks are read back: for 128 KiB + 700 bytes that is five, the fifth holding 700
        // image bytes and 32068 zeros.
        const std::string disk = Disk(c.writes * kBlock);
        EXPECT_EQ(disk.substr(0, c.size), image) << c.size;
        // The last block is filled up with zeros.
        EXPECT_EQ(disk.substr(c.size), std::string(c.writes * kBlock - c.size, '\0')) << c.size;
        EXPECT_TRUE(Complete());
    }
}

TEST_F(FlashWriterTest, RefusedImagesWriteNothing) {
    struct Case {
        const char* what;
        std::string image;
    } cases[] = {
        {"bad CRC", Image(4 * kBlock, false)},
        {"shorter than 128 KiB", Image(kImageCrcBytes - 1)},
        {"empty", std::string()},
    };
    for (const Case& c : cases) {
        plat::ResetFlashDiskCounts();
        EXPECT_FALSE(Write(c.image)) << c.what;
        EXPECT_EQ(plat::FlashDiskRequestCounts().writes, 0u) << c.what;
        EXPECT_EQ(plat::FlashDiskRequestCounts().controls, 0u) << c.what;
    }
    CFlashWriter writer;
    EXPECT_FALSE(writer.WriteImage(L"\\hdd\\missing.bin"));
}

TEST_F(FlashWriterTest, AnImageLargerThanTheDiskIsRefusedBeforeWriting) {
    const size_t diskBytes = 131072u * 512u;
    // The CRC is good, so only the size can be the reason for the refusal.
    std::string head = Image(kImageCrcBytes);
    root.WriteHostFile("hdd/NK.bin", head);
    // Growing the file keeps its head and makes it one byte larger than the 64 MiB disk.
    std::filesystem::resize_file(root.HostPath("hdd/NK.bin"), diskBytes + 1);
    CFlashWriter writer;
    EXPECT_FALSE(writer.WriteImage(L"\\hdd\\NK.bin"));
    EXPECT_EQ(plat::FlashDiskRequestCounts().writes, 0u);
}

TEST_F(FlashWriterTest, ARefusedRequestFailsTheWriteAndLeavesTheImageIncomplete) {
    // A complete image comes first, so that the last check proves the failed write took its
    // completion mark away.
    ASSERT_TRUE(Write(Image(4 * kBlock)));
    ASSERT_TRUE(Complete());
    plat::ResetFlashDiskCounts();
    // Two of the four blocks get through and the third is refused.
    plat::RefuseFlashDiskRequestAfter(2);
    EXPECT_FALSE(Write(Image(4 * kBlock)));
    EXPECT_EQ(plat::FlashDiskRequestCounts().writes, 2u);
    EXPECT_FALSE(Complete());
}

}  // namespace
