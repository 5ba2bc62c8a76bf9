// The USB media library: the scan, the tags and the category trees.
#include "MediaFixture.h"
#include "PipeReaders.h"
#include "TestDrive.h"
#include "TestSupport.h"
#include "core/Codec.h"
#include "playback/MediaLibraryUSB.h"
#include "playback/MediaMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;
using testdrive::Tags;

namespace {

std::vector<std::wstring> Names(TreeNodeUSB* node) {
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < node->NumChildren(); ++i) names.push_back(node->Child(i)->_name);
    return names;
}

class UsbLibraryTest : public ::testing::Test {
protected:
    UsbLibraryTest() { nodes.Create(); }
    ~UsbLibraryTest() override { nodes.Destroy(); }
    fs::path Drive(const std::string& relative = "") const { return fs::path(root.HostPath("hdd")) / relative; }
    void Song(const std::string& relative, const Tags& tags) {
        ASSERT_TRUE(testdrive::AddTagged(testdrive::BaseMp3(), Drive(relative), tags)) << relative;
    }
    void Scan() { BuildUSBMediaLibrary(nodes, L"\\hdd"); }

    testsupport::TempDeviceRoot root;
    USBLibraryNodes nodes;
};

TEST(UsbLibraryFiles, MediaKindByExtension) {
    struct Case {
        const wchar_t* name;
        BYTE kind;
    } cases[] = {
        {L"a.mp3", 5}, {L"A.MP3", 5},     {L"b.Wav", 5}, {L"c.gsm", 5}, {L"mp3", 5},  {L"d.avi", 9},
        {L"e.MP4", 9}, {L"f.mp3.txt", 0}, {L"g.ogg", 5}, {L"h", 0},     {L"mp3.", 0}, {L".mp3", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(MediaKindOfFile(c.name), c.kind) << plat::ToUtf8(c.name);
    EXPECT_EQ(PathStem(L"\\hdd\\x\\Song.One.mp3"), L"Song.One");
    EXPECT_EQ(PathStem(L"\\hdd\\x.y\\noext"), L"noext");
}

TEST(UsbLibraryNodes, SortedInsertKeepsArrivalOrderOfEqualNamesAndCodeUnitOrder) {
    MP3Node list(L"L", USB_NODE_SONGS, nullptr, true, false);
    // U+1D11E is a surrogate pair in UTF-16 and sorts below U+FF21.
    for (const wchar_t* n : {L"b", L"a", L"\U0001D11E", L"\uFF21", L"b", L"B"}) new MP3Node(n, 5, &list, false, false);
    EXPECT_EQ(Names(&list), (std::vector<std::wstring>{L"B", L"a", L"b", L"b", L"\U0001D11E", L"\uFF21"}));
    // Equal names keep their order of arrival: the first "b" came second.
    EXPECT_EQ(list.Child(2)->_index, 0);
}

TEST(UsbLibraryNodes, ANodeInSeveralListsGoesWithTheLastOne) {
    auto* a = new MP3Node(L"A", USB_NODE_ALBUM, nullptr, false, false);
    auto* b = new MP3Node(L"B", USB_NODE_ALBUM, nullptr, false, false);
    a->AddRef();
    b->AddRef();
    auto* song = new MP3Node(L"s", USB_NODE_SONG, a, false, false);
    b->AddChild(song, -1);
    EXPECT_EQ(song->_refCount, 2);
    a->RemoveChild(0);
    EXPECT_EQ(b->Child(0), song);
    EXPECT_EQ(song->_refCount, 1);
    a->RemoveChild(7);  // out of range: nothing
    delete a;
    delete b;  // deletes the song (the sanitizer build sees a leak or a double free otherwise)
}

TEST_F(UsbLibraryTest, ScanBuildsSongsVideosAndCategories) {
    Song("Rock/b.mp3", {"Beta", "Ann", "First", "Rock"});
    Song("Rock/a.mp3", {"Alpha", "Ann", "First", "Rock"});
    Song("Pop/c.mp3", {"Gamma", "Bob", "First", "Pop"});  // "Pop" comes first in path order: Bob brings "First"
    Song("Pop/deep/er/d.MP3", {"Delta", "Bob", "Second", "Pop"});
    ASSERT_TRUE(testdrive::AddTagged(testdrive::BaseWav(), Drive("w.wav"), {"東京 \U0001F3B5", "", "", ""}));
    testdrive::WriteBytes(Drive("empty.mp3"), "");              // nothing to play: not listed
    Song("Qv/skipped.mp3", {"Course", "X", "Y", "Z"});          // the course folder at the root
    Song("sub/Qv/kept.mp3", {"Kept", "Ann", "Third", "Rock"});  // a Qv further down is walked
    testdrive::WriteBytes(Drive("notes.txt"), "x");
    fs::copy_file(testmedia::Mp4(), Drive("clip.mp4"));
    fs::create_directories(Drive("film"));
    fs::copy_file(testmedia::Avi(), Drive("film/Movie.avi"));
    Scan();

    EXPECT_EQ(Names(nodes.songs), (std::vector<std::wstring>{L"SHUFFLE SONGS", L"Alpha", L"Beta", L"Delta", L"Gamma",
                                                             L"Kept", L"東京 \U0001F3B5"}));
    EXPECT_EQ(static_cast<MediaNodeUSB*>(nodes.songs->Child(0))->_kind, USB_NODE_SHUFFLE);
    EXPECT_EQ(Names(nodes.video), (std::vector<std::wstring>{L"SHUFFLE VIDEOS", L"Movie", L"clip"}));
    EXPECT_EQ(Names(nodes.artist), (std::vector<std::wstring>{L"ARTIST", L"Ann", L"Bob"}));
    EXPECT_EQ(Names(nodes.album), (std::vector<std::wstring>{L"ALBUM", L"First", L"Second", L"Third"}));
    EXPECT_EQ(Names(nodes.genre), (std::vector<std::wstring>{L"GENRE", L"Pop", L"Rock"}));

    // "First" holds both artists' songs; each artist has an album node of its
    // own with its own songs, as under "GENRE".
    auto* ann = nodes.artist->GetChild(L"Ann");
    auto* bob = nodes.artist->GetChild(L"Bob");
    EXPECT_EQ(Names(ann), (std::vector<std::wstring>{L"First", L"Third"}));
    EXPECT_EQ(Names(bob), (std::vector<std::wstring>{L"First", L"Second"}));
    EXPECT_EQ(Names(ann->GetChild(L"First")), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
    EXPECT_EQ(Names(bob->GetChild(L"First")), (std::vector<std::wstring>{L"Gamma"}));
    // Songs enter an album in the order the scan met them (path order).
    EXPECT_EQ(Names(nodes.album->GetChild(L"First")), (std::vector<std::wstring>{L"Gamma", L"Alpha", L"Beta"}));
    EXPECT_EQ(Names(nodes.genre->GetChild(L"Rock")->GetChild(L"Ann")), (std::vector<std::wstring>{L"First", L"Third"}));
    EXPECT_EQ(Names(nodes.genre->GetChild(L"Rock")->GetChild(L"Ann")->GetChild(L"First")),
              (std::vector<std::wstring>{L"Alpha", L"Beta"}));

    // In "SONGS", its album, its artist's album and its genre's.
    auto* alpha = static_cast<MP3Node*>(nodes.songs->Child(1));
    EXPECT_EQ(alpha->_refCount, 4);
    EXPECT_EQ(alpha->_path, L"\\hdd\\Rock\\a.mp3");
    EXPECT_EQ(alpha->_length, 3);
    EXPECT_EQ(alpha->_artist, L"Ann");
    auto* untagged = static_cast<MP3Node*>(nodes.songs->Child(6));
    EXPECT_EQ(untagged->_artist, L"ARTIST");
    EXPECT_EQ(untagged->_album, L"ALBUM");
    EXPECT_EQ(untagged->_genre, L"GENRE");
    // Videos get tags but no category entries.
    EXPECT_EQ(nodes.video->Child(1)->_refCount, 1);
}

// A drive with tagged and untagged MP3 and OGG songs, list by list: a song
// without an artist stands under the "ARTIST" key and under no artist that
// shares its album (here the "ALBUM" key of songs without an album).
TEST_F(UsbLibraryTest, EachListHoldsItsOwnSongsWhateverTheirTags) {
    const std::string ogg = testmedia::Make("song", "ogg", testmedia::Tone(3) + "-c:a libvorbis");
    const std::string mp3 = testdrive::BaseMp3();
    ASSERT_FALSE(ogg.empty());
    const struct {
        const std::string& base;
        const char* path;
        Tags tags;
    } files[] = {
        {mp3, "Tester & Co/a.mp3", {"Alpha", "Tester & Co", "", "Rock"}},
        {ogg, "Tester & Co/b.ogg", {"Bravo", "Tester & Co", "Live", "Rock"}},
        {ogg, "misc/c.ogg", {"Charlie", "", "", ""}},
        {mp3, "misc/d.mp3", {"Delta", "Other", "Live", "Pop"}},
        {ogg, "misc/plain.ogg", {}},
        {mp3, "misc/untagged.mp3", {}},
    };
    for (const auto& f : files) ASSERT_TRUE(testdrive::AddTagged(f.base, Drive(f.path), f.tags)) << f.path;
    Scan();
    using List = std::vector<std::wstring>;
    auto at = [](TreeNodeUSB* node, std::initializer_list<const wchar_t*> path) {
        for (const wchar_t* name : path) node = node ? node->GetChild(name) : nullptr;
        return node;
    };
    const struct {
        TreeNodeUSB* node;
        List names;
    } lists[] = {
        {nodes.songs, {L"SHUFFLE SONGS", L"Alpha", L"Bravo", L"Charlie", L"Delta", L"plain", L"untagged"}},
        {nodes.artist, {L"ARTIST", L"Other", L"Tester & Co"}},
        {at(nodes.artist, {L"ARTIST"}), {L"ALBUM"}},
        {at(nodes.artist, {L"ARTIST", L"ALBUM"}), {L"Charlie", L"plain", L"untagged"}},
        {at(nodes.artist, {L"Tester & Co"}), {L"ALBUM", L"Live"}},
        {at(nodes.artist, {L"Tester & Co", L"ALBUM"}), {L"Alpha"}},
        {at(nodes.artist, {L"Tester & Co", L"Live"}), {L"Bravo"}},
        {at(nodes.artist, {L"Other", L"Live"}), {L"Delta"}},
        {nodes.album, {L"ALBUM", L"Live"}},
        {at(nodes.album, {L"ALBUM"}), {L"Alpha", L"Charlie", L"plain", L"untagged"}},
        {at(nodes.album, {L"Live"}), {L"Bravo", L"Delta"}},
        {nodes.genre, {L"GENRE", L"Pop", L"Rock"}},
        {at(nodes.genre, {L"GENRE", L"ARTIST", L"ALBUM"}), {L"Charlie", L"plain", L"untagged"}},
        {at(nodes.genre, {L"Rock"}), {L"Tester & Co"}},
        {at(nodes.genre, {L"Rock", L"Tester & Co"}), {L"ALBUM", L"Live"}},
        {at(nodes.genre, {L"Pop", L"Other", L"Live"}), {L"Delta"}},
    };
    for (size_t i = 0; i < std::size(lists); ++i) {
        ASSERT_NE(lists[i].node, nullptr) << "list " << i;
        EXPECT_EQ(Names(lists[i].node), lists[i].names) << "list " << i;
    }
    auto* charlie = static_cast<MP3Node*>(nodes.songs->GetChild(L"Charlie"));
    ASSERT_NE(charlie, nullptr);
    EXPECT_EQ(charlie->_path, L"\\hdd\\misc\\c.ogg");
    EXPECT_EQ(charlie->_length, 3);
    EXPECT_EQ(charlie->_artist, L"ARTIST");
    EXPECT_EQ(charlie->_album, L"ALBUM");
    EXPECT_EQ(charlie->_genre, L"GENRE");
}

TEST_F(UsbLibraryTest, OneSongHasNoShuffleEntryAndAnEmptyDriveNone) {
    Scan();
    EXPECT_EQ(nodes.songs->NumChildren(), 0u);
    Song("only.mp3", {"Only", "", "", ""});
    nodes.Clear();
    Scan();
    EXPECT_EQ(Names(nodes.songs), (std::vector<std::wstring>{L"Only"}));
    EXPECT_EQ(nodes.video->NumChildren(), 0u);
}

// Tags that are damaged or hostile: the scan keeps going, lists the song
// behind them and leaves out the files that hold nothing to play.
TEST_F(UsbLibraryTest, BrokenAndHostileTagsAreSurvived) {
    auto frame = [](const std::string& id, const std::string& body) {
        std::string f = id;
        uint32_t n = (uint32_t)body.size();  // sync-safe size of ID3v2.4
        for (int shift : {21, 14, 7, 0}) f += (char)((n >> shift) & 0x7F);
        return f + std::string(2, '\0') + body;
    };
    std::string frames = frame("TIT2", std::string("\x03", 1) + "Bad \xC3\x28 \xFF utf8") +
                         frame("TPE1", std::string("\x03", 1) + std::string(200000, 'A')) +
                         frame("TALB", std::string("\x01\xFF\xFE\x00\xD8\x41\x00", 7));  // a lone surrogate
    std::string tag = "ID3\x04";
    tag += std::string(2, '\0');
    uint32_t n = (uint32_t)frames.size();
    for (int shift : {21, 14, 7, 0}) tag += (char)((n >> shift) & 0x7F);
    std::string audio;
    {
        std::ifstream in(testdrive::BaseMp3(), std::ios::binary);
        audio.assign(std::istreambuf_iterator<char>(in), {});
    }
    testdrive::WriteBytes(Drive("hostile.mp3"), tag + frames + audio);
    testdrive::WriteBytes(Drive("garbage.mp3"), std::string(5000, '\xFF'));
    testdrive::WriteBytes(Drive("truncated.mp3"), tag.substr(0, 8));
    Scan();
    ASSERT_EQ(Names(nodes.songs), (std::vector<std::wstring>{L"hostile"}));
    // TagLib gives an invalid UTF-8 title as empty: the stem stands in.
    auto* hostile = static_cast<MP3Node*>(nodes.songs->GetChild(L"hostile"));
    ASSERT_NE(hostile, nullptr);
    EXPECT_EQ(hostile->_artist.size(), 1024u);
}

// A drive as people fill it: what can be played is listed with its length, a
// file merely named like a song is not, and a video whose length TagLib
// cannot give shows none rather than 0.
TEST_F(UsbLibraryTest, PlayableFilesAreListedWithTheirLengths) {
    const std::string ogg = testmedia::Make("song", "ogg", testmedia::Tone(3) + "-c:a libvorbis");
    const std::string silentClip =
        testmedia::Make("silent", "mp4", testmedia::Video(2, 320, 240) + "-c:v libx264 -pix_fmt yuv420p -g 25");
    ASSERT_TRUE(testdrive::AddTagged(ogg, Drive("music/vorbis.ogg"), {"Vorbis", "Ann", "First", "Rock"}));
    std::string noise(20000, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = (char)((i * 2654435761u) >> 13);
    testdrive::WriteBytes(Drive("music/noise.mp3"), noise);
    fs::copy_file(testmedia::Mp4(), Drive("clip.mp4"));
    fs::copy_file(silentClip, Drive("silent.mp4"));
    Scan();

    ASSERT_EQ(Names(nodes.songs), (std::vector<std::wstring>{L"Vorbis"}));
    auto* vorbis = static_cast<MP3Node*>(nodes.songs->Child(0));
    EXPECT_EQ(vorbis->_length, 3);
    EXPECT_EQ(Names(nodes.album->GetChild(L"First")), (std::vector<std::wstring>{L"Vorbis"}));
    EXPECT_EQ(nodes.artist->GetChild(L"noise"), nullptr);

    ASSERT_EQ(Names(nodes.video), (std::vector<std::wstring>{L"SHUFFLE VIDEOS", L"clip", L"silent"}));
    EXPECT_EQ(static_cast<MP3Node*>(nodes.video->Child(1))->_length, 2);
    EXPECT_EQ(static_cast<MP3Node*>(nodes.video->Child(2))->_length, -1);
}

// A drive can hold a pipe named like a song or a video. Its tags are not
// read (TagLib would wait on it for ever, and the scan with it): it keeps
// its stem and no length, so the song is not listed.
TEST_F(UsbLibraryTest, APipeNamedLikeASongOrAVideoIsNotWaitedOn) {
    const std::vector<std::string> pipes = {testsupport::MakeHostPipe(root, "hdd/music/pipe.mp3"),
                                            testsupport::MakeHostPipe(root, "hdd/clip.mp4")};
    auto* song = new MP3Node(L"\\hdd\\music\\pipe.mp3", USB_NODE_SONG, nodes.songs, false, false);
    auto* clip = new MP3Node(L"\\hdd\\clip.mp4", USB_NODE_VIDEO, nodes.video, false, false);
    bool songListed = true, clipRead = false;
    ASSERT_TRUE(testsupport::EndsWithin(
        std::chrono::seconds(5),
        [&] {
            songListed = ParseID3Tags(nodes, song, false);
            clipRead = ParseID3Tags(nodes, clip, true);
        },
        pipes));
    EXPECT_FALSE(songListed);
    EXPECT_TRUE(clipRead);
    EXPECT_EQ(song->_name, L"pipe");
    EXPECT_EQ(song->_length, -1);
    EXPECT_EQ(clip->_name, L"clip");
    EXPECT_EQ(clip->_length, -1);
}

// A drive pulled out during the scan: the build ends with what it has, and the
// next build starts from scratch; a link back up the tree is walked once.
TEST_F(UsbLibraryTest, ScanCutShortAndFolderLoopsEndCleanly) {
    for (int i = 0; i < 6; ++i) Song("f" + std::to_string(i) + "/s.mp3", {"T" + std::to_string(i), "", "", ""});
    fs::create_directory_symlink(Drive(), Drive("f0/loop"));
    int asked = 0;
    BuildUSBMediaLibrary(nodes, L"\\hdd", [&] { return ++asked < 4; });
    EXPECT_LT(nodes.songs->NumChildren(), 6u);
    nodes.Clear();
    Scan();
    EXPECT_EQ(nodes.songs->NumChildren(), 7u);  // six songs once each and the shuffle entry
}

TEST_F(UsbLibraryTest, ListsAreSentFromThePositionAsked) {
    for (const char* t : {"a", "b", "c", "d", "e"}) Song(std::string(t) + ".mp3", {t, "", "", ""});
    Scan();
    testsupport::UseManualClock();
    mediatest::ReportWindow window;
    nodes.songs->GetChildren(nullptr, window.Handle(), 3, 30);
    auto got = window.Take();
    ASSERT_EQ(got.size(), 3u);  // positions 3, 4, 5: no begin message
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, (UINT)WM_MEDIA_LIST_ITEM);
        EXPECT_EQ(got[i].lParam, 6);
        EXPECT_EQ(mediatest::Entry(got[i])->_index, (int)i + 3);
    }
    nodes.video->GetChildren(nullptr, window.Handle(), 0, 30);
    EXPECT_EQ(window.Take(), (std::vector<mediatest::Report>{{WM_MEDIA_UNDO_SELECT, 0, 0}}));
}

}  // namespace
