// The image loader's two streams: reading and seeking at the edges, and what
// they answer when the resource or the file is not there.
#include "FoundationTestSupport.h"
#include "foundation/ResourceStream.h"

#include <gtest/gtest.h>

namespace {

// These tests drive the two image streams through their public calls and check position by its
// effects: which byte a read gives and how many bytes are left. The fixture writes a small
// resource pack into a temporary device root and keeps it loaded for the whole test. The file
// stream reads a file that its own test puts under the same root. Move wraps a plain number in the
// structure Seek takes.
LARGE_INTEGER Move(LONGLONG n) {
    LARGE_INTEGER m;
    m.QuadPart = n;
    return m;
}

class StreamTest : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;
    HMODULE module = nullptr;
    StreamTest() {
        plat::PackWriter pack;
        pack.Add("PNG_IMAGES", 7, "0123456789");
        // Each digit equals its own offset, so the byte read names the position: offset 7 gives
        // '7'.
        module = foundationtest::InstallPack(root, "images.dll", pack);
    }
    ~StreamTest() override { FreeLibrary(module); }
};

TEST_F(StreamTest, ResourceStreamSeeksWithinItsSizeOnly) {
    auto* s = new IResourceStream;
    ASSERT_EQ(s->Load(module, 0x10007, L"PNG_IMAGES"), 0);  // the id's low 16 bits
    ULARGE_INTEGER at;
    // The high half holds a pattern so that a write to it would show at the end.
    at.QuadPart = 0xAAAAAAAA00000000ull;
    struct Case {
        LONGLONG move;
        DWORD origin;
        ULONG expected;
    };
    // The cases are a chain, each starting where the one before ended: 10 - 3 = 7, then 7 - 20 is
    // negative and gives 0. Reordering them changes the expected values.
    const Case cases[] = {
        {10, STREAM_SEEK_SET, 10},  // exactly the size
        {11, STREAM_SEEK_SET, 10},  // one beyond: unchanged
        {-3, STREAM_SEEK_CUR, 7},
        {-20, STREAM_SEEK_CUR, 0},  // negative: 0
        {-4, STREAM_SEEK_END, 6},
        {1, STREAM_SEEK_END, 6},
        {5, 9, 0},  // an unknown origin: 0
    };
    for (const Case& c : cases) {
        ASSERT_EQ(s->Seek(Move(c.move), c.origin, &at), S_OK);
        char byte = 0;
        ULONG read = 9;
        s->Read(&byte, 1, &read);
        EXPECT_EQ(read, c.expected < 10 ? 1u : 0u) << c.move;
        if (read) {
            EXPECT_EQ(byte, '0' + (char)c.expected) << c.move;
        }
        // Steps back over the byte just read, or by 0 at the end, so that the next relative move
        // starts from the expected position.
        s->Seek(Move(-(LONGLONG)read), STREAM_SEEK_CUR, nullptr);
    }
    EXPECT_EQ(at.u.HighPart, 0xAAAAAAAAu);  // only the low 32 bits are written

    char buffer[16];
    ULONG read = 0;
    s->Seek(Move(8), STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(s->Read(buffer, 16, &read), S_OK);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(s->Read(buffer, 16, &read), S_OK);  // at the end
    EXPECT_EQ(read, 0u);
    void* other = nullptr;
    EXPECT_EQ(s->QueryInterface(IID_IStream, &other), E_NOINTERFACE);
    EXPECT_EQ(s->Write(buffer, 1, nullptr), E_NOTIMPL);
    EXPECT_EQ(s->Release(), 0u);
}

TEST_F(StreamTest, ResourceStreamWithoutItsResource) {
    auto* s = new IResourceStream;
    EXPECT_EQ(s->Load(module, 8, L"PNG_IMAGES"), (HRESULT)ERROR_NOT_FOUND);
    EXPECT_EQ(s->Load(module, 7, L"TERMS"), (HRESULT)ERROR_NOT_FOUND);
    EXPECT_EQ(s->Load(nullptr, 7, L"PNG_IMAGES"), (HRESULT)ERROR_NOT_FOUND);
    ULONG read = 5;
    char byte;
    EXPECT_EQ(s->Read(&byte, 1, &read), S_OK);
    EXPECT_EQ(read, 0u);
    s->Release();
}

TEST_F(StreamTest, FileStreamReadsAndSeeksTheFile) {
    root.WriteHostFile("Nand Flash/pic.png", "abcdef");
    auto* s = new IFileStream;
    // A failed open leaves the object usable: the next line opens another file with it.
    EXPECT_EQ(s->Open(L"\\nand flash\\missing.png"), (DWORD)ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(s->Open(L"\\nand flash\\pic.png"), 0u);
    char buffer[8] = {};
    ULONG read = 0;
    EXPECT_EQ(s->Read(buffer, 4, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "abcd");
    ULARGE_INTEGER at{};
    // Six bytes less two is offset 4, so "ef" remains.
    EXPECT_EQ(s->Seek(Move(-2), STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.u.LowPart, 4u);
    EXPECT_EQ(s->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "ef");
    EXPECT_EQ(s->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(s->Seek(Move(3), 7, &at), S_OK);  // an unknown origin: 0
    EXPECT_EQ(at.u.LowPart, 0u);
    s->Close();
    EXPECT_EQ(s->Read(buffer, 8, &read), S_OK);  // closed: nothing left
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(s->Release(), 0u);
}

}  // namespace
