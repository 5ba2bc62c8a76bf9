// The course files: the event file reader (good and bad records), the
// package and playlist documents, and the video lookups.
#include "CQVInfo.h"
#include "CQVPlaylist.h"
#include "CQVVideo.h"
#include "QVEventFile.h"
#include "QVFileWriter.h"
#include "core/Debug.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using qvwrite::kNone;

// Passes the bytes with their explicit size, so zero bytes inside a record reach the reader like
// any others. The result is the reader's own return value.
int Read(const std::string& bytes, CQVVideo& video) {
    return ReadVideoEventFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), video);
}

// Builds a record whose size field need not match its real length, which the malformed cases
// depend on. actualBytes counts the whole record, type and size fields included: Raw(4, 400, 36)
// claims 400 bytes but holds the two fields padded with 'x' to 36.
std::string Raw(uint32_t type, uint32_t size, size_t actualBytes) {
    std::string r;
    qvwrite::PutU32(r, type);
    qvwrite::PutU32(r, size);
    r.resize(actualBytes, 'x');
    return r;
}

TEST(EventFile, ReadsHeaderTextsAndEventsPerLevel) {
    CQVVideo v;
    // Text takes a key, a language and the text. Event takes the level first, then the frame, and
    // its last two values are the sound and the message in that order: the 5 and 7 here come back
    // below as _sound 5 and _message 7.
    const std::string file = qvwrite::Header(900, "hill.mp4", 25000) + qvwrite::Text(5, 1, "bell.wav") +
                             qvwrite::Text(5, 1, "second.wav") + qvwrite::Text(7, 8, "Hügel") +
                             qvwrite::Event(3, 10, kNone, 250) + qvwrite::Event(3, 40, 4, kNone, 5, 7) +
                             qvwrite::Event(7, 20, 9, kNone) + Raw(9, 16, 16);  // unknown type: skipped
    ASSERT_EQ(Read(file, v), S_OK);
    EXPECT_EQ(v._frameCount, 900);
    EXPECT_EQ(v._name, L"hill.mp4");
    EXPECT_EQ(v._frameRate, 25000);
    EXPECT_EQ(v.GetText(5, 1), L"bell.wav");  // the first text of a key wins
    EXPECT_EQ(v.GetText(7, 8), L"Hügel");
    EXPECT_EQ(v.GetText(7, 2), L"");          // a language without texts
    // Level 7's event is invisible at level 3; selecting a level without a list fails.
    ASSERT_EQ(v.SelectLevel(3), 0);
    // Only level 3's two events count, although the file holds three.
    EXPECT_EQ(v.GetEventCount(), 2);
    EXPECT_EQ(v.GetEvent(1)._message, 7);
    EXPECT_EQ(v.GetEvent(1)._sound, 5);
    // A failed selection must leave the earlier one in force, so level 3 is still current
    // afterwards.
    EXPECT_EQ(v.SelectLevel(8), 1413);
    EXPECT_EQ(v.GetCurrentLevel(), 3);
    // Index 5 is past the two events of level 3. The lookup answers with an event whose frame is
    // QV_NO_VALUE, so callers can tell it from a real one.
    EXPECT_EQ(v.GetEvent(5)._frame, QV_NO_VALUE);  // the null event
}

TEST(EventFile, MalformedRecordsEndTheReadingAndKeepWhatCameBefore) {
    const std::string good = qvwrite::Header(900, "a.mp4") + qvwrite::Event(1, 5, 2, kNone);
    std::string unterminatedName = qvwrite::Header(10, "b.mp4");
    // Overwrites the 104 bytes from offset 16, where the name lies, with as many others. The
    // record keeps its length and its size field, so the missing zero byte is all that is wrong
    // with it.
    unterminatedName.replace(16, 104, std::string(104, 'n'));
    std::string unterminatedText = qvwrite::Text(1, 1, "abc");
    // The last byte of a text record is its terminating zero. Replacing it leaves the length
    // unchanged.
    unterminatedText.back() = 'd';
    // Each tail is placed between good records and one more valid event. Only a size of 0 makes
    // the reader return E_FAIL; the other tails end the reading with S_OK and a line in the debug
    // log.
    struct Case {
        const char* what;
        std::string tail;
        int result;
    } cases[] = {
        {"a size beyond the data", Raw(4, 400, 36), S_OK},
        {"a size of 0", Raw(4, 0, 36), E_FAIL},
        {"a size below the record's own fields", Raw(4, 7, 36), S_OK},
        {"an event record too short", Raw(4, 30, 30), S_OK},
        {"a header record too short", Raw(1, 60, 60), S_OK},
        {"a text record too short", Raw(2, 20, 20), S_OK},
        {"a text without its zero byte", unterminatedText, S_OK},
        {"a video name without its zero byte", unterminatedName, S_OK},
        {"a video name with a path", qvwrite::Header(10, "..\\..\\x.mp4"), S_OK},
        {"a video name of ..", qvwrite::Header(10, ".."), S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQVVideo v;
        PlatformDebug_BeginCapture();
        // The event at frame 99 is valid and belongs to level 1, so a reader that skipped the bad
        // record and went on would raise the event count to 2.
        const int result = Read(good + c.tail + qvwrite::Event(1, 99, 3, kNone), v);
        const std::wstring log = PlatformDebug_EndCapture();
        EXPECT_EQ(result, c.result);
        // The bad header tails carry other names and 10 frames. Finding a.mp4 and 900 here shows
        // that a refused header changes neither field.
        EXPECT_EQ(v._name, L"a.mp4");
        EXPECT_EQ(v._frameCount, 900);
        v.SelectLevel(1);
        EXPECT_EQ(v.GetEventCount(), 1);  // nothing after the bad record
        if (c.result == S_OK) {
            EXPECT_NE(log.find(L"Malformed QV object!"), std::wstring::npos);
        }
    }
}

// The file sets no bounds on a header's numbers: whatever they hold, the
// video keeps its name, events and texts; a number beyond the signed field
// is kept as its largest value, never as a negative one.
TEST(EventFile, HeadersWithAnyFrameCountOrRateAreRead) {
    // The inputs are unsigned and the kept values signed. 0x7FFFFFFF just fits and stays as it is,
    // 0x80000000 is the first value to be cut to INT_MAX, and 0xFFFFFFF0 would turn into -16 if it
    // were merely cast.
    struct Case {
        uint32_t frames, rate;
        int keptFrames, keptRate;
    } cases[] = {
        {10, 0, 10, 0},
        {0, 0xFFFFFFFFu, 0, INT_MAX},
        {0xFFFFFFF0u, 30000, INT_MAX, 30000},
        {0x7FFFFFFFu, 0x80000000u, INT_MAX, INT_MAX},
        {20736001, 1000001, 20736001, 1000001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.rate));
        CQVVideo v;
        PlatformDebug_BeginCapture();
        // The text and the event follow the header, so finding them afterwards proves that odd
        // numbers in a header do not end the reading.
        const int result = Read(qvwrite::Header(c.frames, "c.mp4", c.rate) + qvwrite::Text(3, 1, "ding.wav") +
                                    qvwrite::Event(1, 5, 2, kNone),
                                v);
        const std::wstring log = PlatformDebug_EndCapture();
        EXPECT_EQ(result, S_OK);
        EXPECT_EQ(log.find(L"Malformed"), std::wstring::npos);
        EXPECT_EQ(v._name, L"c.mp4");
        EXPECT_EQ(v._frameCount, c.keptFrames);
        EXPECT_EQ(v._frameRate, c.keptRate);
        EXPECT_EQ(v.GetText(3, 1), L"ding.wav");
        ASSERT_EQ(v.SelectLevel(1), 0);
        EXPECT_EQ(v.GetEventCount(), 1);
    }
}

TEST(EventFile, LongTextsAreCutTo259Units) {
    CQVVideo v;
    // The second text is 258 letters and one character of four UTF-8 bytes, which takes two UTF-16
    // units. That makes 260, one over the limit, so the whole character is dropped rather than cut
    // in half.
    ASSERT_EQ(Read(qvwrite::Text(1, 1, std::string(300, 'a')) + qvwrite::Text(2, 1, std::string(258, 'b') + "\xF0\x9F\x98\x80"), v), S_OK);
    EXPECT_EQ(v.GetText(1, 1).size(), 259u);
    EXPECT_EQ(v.GetText(2, 1), std::wstring(258, L'b'));  // a character of two units does not fit
}

TEST(VideoLookups, NextValuesAndLastControlEvent) {
    CQVVideo v;
    // No level is selected in this test: the lookups are expected to answer from level 1 as filled
    // here. The events get the indexes 0 to 3 at frames 10, 20, 30 and 40.
    v.AddEvent(1, CQVEvent{10, 5, QV_NO_VALUE, QV_NO_VALUE, QV_NO_VALUE});
    v.AddEvent(1, CQVEvent{20, QV_NO_VALUE, QV_NO_VALUE, 3, QV_NO_VALUE});
    v.AddEvent(1, CQVEvent{30, 5, 2, QV_NO_VALUE, QV_NO_VALUE});
    v.AddEvent(1, CQVEvent{40, 8, QV_NO_VALUE, QV_NO_VALUE, QV_NO_VALUE});
    EXPECT_EQ(v.NextIncline(0, -1), 5);
    // From index 1 with 5 as the current value, event 2 repeats the 5 and is passed over, so the 8
    // of event 3 is the answer.
    EXPECT_EQ(v.NextIncline(1, 5), 8);  // the same value is passed over
    EXPECT_EQ(v.NextIncline(-1, -1), QV_NO_VALUE);
    EXPECT_EQ(v.NextLevel(0, -1), 2);
    EXPECT_EQ(v.NextLevel(3, -1), QV_NO_VALUE);
    // Takes a frame and returns an event index. Frame 5 lies before the first event, hence -1; at
    // frame 35 the latest event with an incline or level is number 2, at frame 30.
    EXPECT_EQ(v.LastControlEvent(5), -1);
    EXPECT_EQ(v.LastControlEvent(25), 0);  // the message event carries no control value
    EXPECT_EQ(v.LastControlEvent(35), 2);
    // An event is due from its own frame on, so 10 already counts for event 0. Index 4 is past the
    // last event and is not due at any frame tried.
    EXPECT_TRUE(v.IsDue(10, 0));
    EXPECT_FALSE(v.IsDue(9, 0));
    EXPECT_FALSE(v.IsDue(100, 4));
}

TEST(Playlist, ReadsEntriesMarksAndUniqueId) {
    const char* xml =
        "<?xml version=\"1.0\"?><!-- course --><PlayList><Name>Alpine Pass</Name><location>Tirol</location>"
        "<still>pic.png</still><UniqueID> 500x</UniqueID><videos><video kind=\"SPLASH\">intro\\intro.evt</video>"
        "<comment>not a video</comment><video>v1\\a.evt</video><video type=\"cooldown\">cool\\c.evt</video>"
        "</videos></PlayList>";
    CQVPlaylist p;
    ASSERT_EQ(p.Deserialize(xml, (int)strlen(xml)), S_OK);
    EXPECT_EQ(p._name, L"Alpine Pass");
    EXPECT_EQ(p._location, L"Tirol");
    EXPECT_EQ(p._still, L"pic.png");
    // Leading blanks are skipped and the number ends at the first character that is not a digit,
    // so " 500x" gives 500.
    EXPECT_EQ(p._uniqueId, 500);
    ASSERT_EQ(p._entries.size(), 3u);
    EXPECT_EQ(p._entries[0], L"intro\\intro.evt");
    EXPECT_EQ(p._splashPosition, 0);
    // Positions index _entries, so the comment element between the videos does not count. The
    // marks are found in a kind or a type attribute, in capitals or not.
    EXPECT_EQ(p._cooldownPosition, 2);
    EXPECT_EQ(p._entries[2], L"cool\\c.evt");
}

TEST(Playlist, UniqueIdBelow127AndBadDocuments) {
    struct Case {
        const char* xml;
        int uniqueId;
        size_t entries;
    } cases[] = {
        {"<playlist><uniqueid>42</uniqueid><videos><video>a\\b</video></videos></playlist>", 127, 1},
        {"<playlist><uniqueid></uniqueid></playlist>", 127, 0},
        {"<playlist><videos><video>a\\b</video>", 127, 0},        // not well formed
        {"<other><videos><video>a\\b</video></videos></other>", 127, 0},  // no playlist element
        {"", 127, 0},
    };
    // Deserialize returns S_OK even for a broken document, so callers must look at the entries.
    // The unclosed playlist names a video before it breaks off, yet nothing of it is kept. An id
    // of 42 is raised to 127.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        CQVPlaylist p;
        EXPECT_EQ(p.Deserialize(c.xml, (int)strlen(c.xml)), S_OK);
        EXPECT_EQ(p._uniqueId, c.uniqueId);
        EXPECT_EQ(p._entries.size(), c.entries);
    }
}

// A playlist from a drive nested a hundred thousand levels deep (under 1 MB)
// is read like any other: its name is the whole text below the element.
TEST(Playlist, DeeplyNestedDocumentIsRead) {
    std::string xml = "<playlist><videos><video>v\\a.evt</video></videos><name>Deep";
    // A reader that called itself for each level would need 100,000 nested calls here and could
    // exhaust the stack.
    for (int i = 0; i < 100000; ++i) xml += "<b>";
    xml += " Valley";
    // The closing tags are needed: a document that is not well formed would yield no entries.
    // Opening and closing tags take 3 and 4 bytes, about 700,000 in all, below the limit asserted
    // next.
    for (int i = 0; i < 100000; ++i) xml += "</b>";
    xml += "</name></playlist>";
    ASSERT_LT(xml.size(), 1000000u);
    CQVPlaylist p;
    ASSERT_EQ(p.Deserialize(xml.c_str(), (int)xml.size()), S_OK);
    EXPECT_EQ(p._name, L"Deep Valley");
    ASSERT_EQ(p._entries.size(), 1u);
    EXPECT_EQ(p._entries[0], L"v\\a.evt");
}

TEST(Package, ReadsNumbersAndTextsInAnyCase) {
    // Windows-1252 bytes: 0xE9 is é.
    const char* xml = "<package><TITLE>Caf\xE9 Tour</TITLE><MinVideoSpeed>  +70abc</MinVideoSpeed>"
                      "<maxvideospeed>-5</maxvideospeed><startspeed>x</startspeed><stoprpm>99999999999</stoprpm>"
                      "<key>7</key><key>8</key></package>";
    CQVInfo info;
    ASSERT_EQ(info.Deserialize(xml, (unsigned long)strlen(xml)), S_OK);
    EXPECT_EQ(info.GetTitle(), L"Café Tour");
    // Numbers are read leniently: blanks and a plus sign may lead, and trailing letters are
    // ignored. A text without digits gives 0, a negative value is kept, and one too large stops at
    // the largest int.
    EXPECT_EQ(info.GetMinVideoSpeed(), 70);
    EXPECT_EQ(info.GetMaxVideoSpeed(), -5);
    EXPECT_EQ(info.GetStartSpeed(), 0);
    EXPECT_EQ(info.GetStopRPM(), 2147483647);
    // For a repeated element the last one wins, unlike the texts of an event file, where the first
    // does.
    EXPECT_EQ(info.GetKey(), 8);
    EXPECT_EQ(info.GetStartRPM(), 40);  // reset value
}

// A package's title and a course's name are read in the encoding the
// document declares; without a declaration as UTF-8 when the bytes are valid
// UTF-8, else as Windows-1252 as they always were.
TEST(Package, TitlesInTheirDeclaredOrEvidentEncoding) {
    // The same two bytes C3 BC read as one letter in UTF-8 but as two under a declared iso-8859-1,
    // so a declaration outranks the evidence of the bytes. An encoding the reader does not use,
    // here Shift_JIS, falls back to that evidence. Byte 0x80 is the euro sign in Windows-1252.
    const struct {
        const char* declaration;
        const char* title;
        const wchar_t* read;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Z\xC3\xBCrich", L"Z\u00FCrich"},
        {"", "Z\xC3\xBCrich", L"Z\u00FCrich"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>", "Z\xC3\xBCrich \xE2\x82\xAC", L"Z\u00FCrich \u20AC"},
        {"", "Z\xFCrich \x80", L"Z\u00FCrich \u20AC"},  // not UTF-8: Windows-1252
        {"<?xml version='1.0' encoding = 'iso-8859-1'?>", "Z\xC3\xBCrich", L"Z\u00C3\u00BCrich"},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", "Z\xC3\xBCrich", L"Z\u00FCrich"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.declaration) + c.title);
        // Both documents get the same declaration and title, so the package and playlist readers
        // are held to the same rules.
        const std::string package = std::string(c.declaration) + "<package><title>" + c.title + "</title></package>";
        const std::string playlist = std::string(c.declaration) + "<playlist><name>" + c.title + "</name></playlist>";
        CQVInfo info;
        ASSERT_EQ(info.Deserialize(package.c_str(), (unsigned long)package.size()), S_OK);
        EXPECT_EQ(info.GetTitle(), c.read);
        CQVPlaylist course;
        ASSERT_EQ(course.Deserialize(playlist.c_str(), (int)playlist.size()), S_OK);
        EXPECT_EQ(course._name, c.read);
    }
}

TEST(Package, ConstructionResetAndCopies) {
    CQVInfo info;
    // A new object starts with 50 and 200, while a reset sets 66 and 133. The difference lets the
    // checks below tell a reset from an untouched object.
    EXPECT_EQ(info.GetMinVideoSpeed(), 50);
    EXPECT_EQ(info.GetMaxVideoSpeed(), 200);
    const char* bad = "<package><title>x</title>";
    // Two references make the count differ from both a fresh object's and the single one of the
    // assignment target, so a copied count would show.
    info.AddRef();
    info.AddRef();
    // The closing package tag is missing, so the values are reset and the title x is dropped,
    // though the call still returns S_OK.
    ASSERT_EQ(info.Deserialize(bad, (unsigned long)strlen(bad)), S_OK);
    EXPECT_EQ(info.GetMinVideoSpeed(), 66);  // reset, not parsed
    EXPECT_EQ(info.GetMaxVideoSpeed(), 133);
    EXPECT_EQ(info.GetTitle(), L"");
    CQVInfo copy(info);
    EXPECT_EQ(copy.GetReferenceCount(), 0);
    CQVInfo assigned;
    assigned.AddRef();
    assigned = info;
    // The count belongs to the object and not to its contents: a copy starts at 0, and an
    // assignment target keeps its own 1 while taking over the speeds.
    EXPECT_EQ(assigned.GetReferenceCount(), 1);
    EXPECT_EQ(assigned.GetMaxVideoSpeed(), 133);
}

}  // namespace
