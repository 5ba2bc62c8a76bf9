/*
 * Builds WAV files in memory, runs the parser over them, and drives PlaySoundW on files in a
 * temporary device root. The byte helpers nest: a format body goes into a chunk, chunks into a
 * RIFF file, and the string is either parsed directly or written to the root by the fixture. The
 * fixture puts a manual clock at tick 1000 and starts recording before a test body runs, so
 * results are read as records with start and end ticks, and time passes when a test advances the
 * clock. The last tests leave the fixture aside and open the device sink itself, steered by
 * environment variables.
 */
#include "PipeReaders.h"
#include "SoundSinks.h"
#include "TestSupport.h"
#include "WaveFile.h"
#include "audio/Sound.h"
#include "audio/SoundTest.h"
#include "core/Sync.h"
#include "core/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

using plat::audio::CPcmSound;

namespace {

// Low byte first, as RIFF fields are little-endian: 8000 (0x1F40) is appended as 40 1F.
void Put16(std::string& s, uint16_t v) {
    s += (char)(v & 0xFF);
    s += (char)(v >> 8);
}
// The low half goes first, so 8000 becomes 40 1F 00 00.
void Put32(std::string& s, uint32_t v) {
    Put16(s, (uint16_t)(v & 0xFFFF));
    Put16(s, (uint16_t)(v >> 16));
}

// `claimed` changes the size field but not the body, which lets a case state a length the file
// does not hold. UINT32_MAX is taken as "use the real size", so it cannot itself be claimed. `id`
// is appended unchecked and has to be four characters.
std::string Chunk(const char* id, const std::string& body, uint32_t claimed = UINT32_MAX) {
    std::string c = id;
    Put32(c, claimed == UINT32_MAX ? (uint32_t)body.size() : claimed);
    c += body;
    // RIFF chunks start at even offsets. The pad byte is not counted in the size field: "abc" is
    // written with size 3 but fills 4 bytes.
    if (body.size() & 1) c += '\0';
    return c;
}

// The 16-byte body of a plain format chunk. `bits / 8` rounds down, so the 12-bit case is written
// with one byte a sample; 8-bit stereo at 11025 gives 22050 bytes a second and 2 bytes a frame.
std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * (bits / 8));
    Put16(f, (uint16_t)(channels * (bits / 8)));
    Put16(f, bits);
    return f;
}

// Tag 0xFFFE moves the real encoding into the first two bytes of the GUID, which is where `subTag`
// lands. The body is 16 + 2 + 22 = 40 bytes.
std::string Extensible(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string f = Fmt(0xFFFE, channels, rate, bits);
    // Counts what follows this field: 2 bytes of valid bits, 4 of channel mask and 16 of GUID.
    Put16(f, 22);    // cbSize
    Put16(f, bits);  // valid bits
    Put32(f, 0);     // channel mask
    Put16(f, subTag);
    // Filler instead of the standard GUID tail, so the extensible case passes only with a reader
    // that does not insist on these bytes.
    f += std::string(14, '\x01');  // rest of the GUID
    return f;
}

// The RIFF size leaves out its own 8-byte header but counts the four bytes of "WAVE".
std::string Riff(const std::string& chunks) {
    std::string r = "RIFF";
    Put32(r, (uint32_t)(4 + chunks.size()));
    return r + "WAVE" + chunks;
}

// A WAV of `frames` frames of 16-bit mono at `rate`.
std::string Wav16(uint32_t frames, uint32_t rate = 8000) {
    // Two bytes a frame: 1600 frames make 3200 bytes and, at 8000 Hz, 200 ms.
    return Riff(Chunk("fmt ", Fmt(1, 1, rate, 16)) + Chunk("data", std::string(frames * 2, '\x10')));
}

// Copies by length, so the zero bytes inside size fields and samples survive.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

struct WaveCase {
    const char* name;
    std::string file;
    bool ok;
    // The values expected after parsing, not those in the file: the 24-bit case expects 32.
    // Refused cases leave them 0, and they are not looked at.
    uint16_t channels, bits;
    uint32_t frames;
};

TEST(WaveFile, ReadsWhatItTakesAndRefusesTheRest) {
    // Ten bytes at 2 channels of 1 byte are 5 frames.
    const std::string frames8(10, '\x80');
    // In the cut case the file holds 9 data bytes and a pad byte against a claim of 1000; at 4
    // bytes a frame either count leaves 2 whole frames. In the "no whole frame" case 3 bytes are
    // less than one such frame.
    const WaveCase cases[] = {
        {"16-bit mono", Wav16(100), true, 1, 16, 100},
        {"8-bit stereo", Riff(Chunk("fmt ", Fmt(1, 2, 11025, 8)) + Chunk("data", frames8)), true, 2, 8, 5},
        {"24-bit widened to 32", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 24)) + Chunk("data", std::string(12, 'a'))), true, 1,
         32, 4},
        {"float", Riff(Chunk("fmt ", Fmt(3, 1, 8000, 32)) + Chunk("data", std::string(16, '\0'))), true, 1, 32, 4},
        {"extensible PCM", Riff(Chunk("fmt ", Extensible(1, 2, 8000, 16)) + Chunk("data", std::string(8, 'a'))), true, 2,
         16, 2},
        {"odd chunk before fmt is skipped with its pad byte",
         Riff(Chunk("LIST", "abc") + Chunk("fmt ", Fmt(1, 1, 8000, 16)) + Chunk("data", std::string(4, 'a'))), true, 1, 16, 2},
        {"data longer than the file is cut to whole frames",
         Riff(Chunk("fmt ", Fmt(1, 2, 8000, 16)) + Chunk("data", std::string(9, 'a'), 1000)), true, 2, 16, 2},
        {"not RIFF", "RIFX" + Wav16(10).substr(4), false, 0, 0, 0},
        {"too short", "RIFF", false, 0, 0, 0},
        {"data before fmt", Riff(Chunk("data", std::string(4, 'a')) + Chunk("fmt ", Fmt(1, 1, 8000, 16))), false, 0, 0, 0},
        {"fmt runs past the file", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16), 200)), false, 0, 0, 0},
        {"fmt too short", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16).substr(0, 12)) + Chunk("data", "aaaa")), false, 0, 0, 0},
        {"ADPCM", Riff(Chunk("fmt ", Fmt(2, 1, 8000, 16)) + Chunk("data", "aaaa")), false, 0, 0, 0},
        {"12-bit", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 12)) + Chunk("data", "aaaa")), false, 0, 0, 0},
        {"no channels", Riff(Chunk("fmt ", Fmt(1, 0, 8000, 16)) + Chunk("data", "aaaa")), false, 0, 0, 0},
        {"rate 0", Riff(Chunk("fmt ", Fmt(1, 1, 0, 16)) + Chunk("data", "aaaa")), false, 0, 0, 0},
        {"no whole frame", Riff(Chunk("fmt ", Fmt(1, 2, 8000, 16)) + Chunk("data", "abc")), false, 0, 0, 0},
        {"no data chunk", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16))), false, 0, 0, 0},
    };
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPcmSound s;
        ASSERT_EQ(plat::audio::ParseWave(Bytes(c.file), s), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(s.channels, c.channels);
        EXPECT_EQ(s.bitsPerSample, c.bits);
        EXPECT_EQ(s.Frames(), c.frames);
    }
}

TEST(WaveFile, TwentyFourBitSamplesKeepTheirValueInTheTopBytes) {
    // The sample 0x830201 becomes 0x83020100: a zero byte goes in below it, so the sign bit stays
    // on top and the sample keeps its level relative to full scale.
    std::string data = {'\x01', '\x02', '\x83'};
    CPcmSound s;
    ASSERT_TRUE(plat::audio::ParseWave(Bytes(Riff(Chunk("fmt ", Fmt(1, 1, 8000, 24)) + Chunk("data", data))), s));
    EXPECT_EQ(s.data, (std::vector<uint8_t>{0x00, 0x01, 0x02, 0x83}));
}

TEST(WaveFile, DurationRoundsUp) {
    CPcmSound s;
    // (801 * 1000 + 7999) / 8000 is 101 in whole numbers, where plain division would give 100 and
    // end the sound early.
    ASSERT_TRUE(plat::audio::ParseWave(Bytes(Wav16(801, 8000)), s));
    EXPECT_EQ(s.DurationMs(), 101u);  // 100.125 ms
}

class PlaySoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The base of the ticks expected below: a 200 ms sound started at once ends at 1200.
        testsupport::UseManualClock(1000);
        root.WriteHostFile("Nand Flash/sounds/beep.wav", Wav16(1600));  // 200 ms
        root.WriteHostFile("Nand Flash/sounds/long.wav", Wav16(8000));  // 1 s
        // Carries both RIFF markers, but the four bytes after them are too few for a chunk header,
        // so the file opens and then fails as a format.
        root.WriteHostFile("Nand Flash/sounds/bad.wav", "RIFF....WAVEjunk");
        PlatformSound_BeginRecording();
    }
    void TearDown() override { PlatformSound_EndRecording(); }

    // Constructed before SetUp and destroyed after TearDown, so it outlives the recording.
    testsupport::TempDeviceRoot root;
};

constexpr DWORD kAsyncFile = SND_ASYNC | SND_FILENAME;

TEST_F(PlaySoundTest, AsyncSoundStartsAtOnceAndPlaysOutOnTheClock) {
    // The device path matches without regard to case.
    ASSERT_TRUE(PlaySoundW(L"\\nand flash\\SOUNDS\\beep.wav", nullptr, kAsyncFile));
    auto r = PlatformSound_Recorded();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].hostPath, root.HostPath("Nand Flash/sounds/beep.wav"));
    EXPECT_FALSE(r[0].defaultSound);
    EXPECT_EQ(r[0].flags, (DWORD)kAsyncFile);
    EXPECT_EQ(r[0].durationMs, 200u);
    EXPECT_EQ(r[0].startTick, 1000u);
    EXPECT_EQ(r[0].ending, PlatformSoundRecord::kPlaying);

    // At 199 of 200 ms the sound still counts as playing; the next millisecond ends it. The
    // records are fetched again because `r` is a copy.
    PlatformClock_Advance(199);
    EXPECT_EQ(PlatformSound_Recorded()[0].ending, PlatformSoundRecord::kPlaying);
    PlatformClock_Advance(1);
    r = PlatformSound_Recorded();
    EXPECT_EQ(r[0].ending, PlatformSoundRecord::kPlayedOut);
    EXPECT_EQ(r[0].endTick, 1200u);
}

TEST_F(PlaySoundTest, ANewSoundReplacesOneStillPlaying) {
    ASSERT_TRUE(PlaySoundW(L"\\Nand Flash\\sounds\\long.wav", nullptr, kAsyncFile));
    // The long sound would run until 2000, so starting another at 1300 has to cut it short.
    PlatformClock_Advance(300);
    ASSERT_TRUE(PlaySoundW(L"\\Nand Flash\\sounds\\beep.wav", nullptr, kAsyncFile));
    auto r = PlatformSound_Recorded();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].ending, PlatformSoundRecord::kReplaced);
    EXPECT_EQ(r[0].endTick, 1300u);
    EXPECT_EQ(r[1].ending, PlatformSoundRecord::kPlaying);
    // One that has played out is not replaced.
    PlatformClock_Advance(500);
    ASSERT_TRUE(PlaySoundW(L"\\Nand Flash\\sounds\\beep.wav", nullptr, kAsyncFile));
    // The second sound ran from 1300 to 1500. Its end tick is the one at which it ran out, not
    // 1800, when the next call came.
    r = PlatformSound_Recorded();
    EXPECT_EQ(r[1].ending, PlatformSoundRecord::kPlayedOut);
    EXPECT_EQ(r[1].endTick, 1500u);
}

TEST_F(PlaySoundTest, StopAndPurge) {
    ASSERT_TRUE(PlaySoundW(L"\\Nand Flash\\sounds\\long.wav", nullptr, kAsyncFile));
    // Purging another sound leaves this one playing; purging it stops it.
    EXPECT_TRUE(PlaySoundW(L"\\Nand Flash\\sounds\\beep.wav", nullptr, SND_PURGE | SND_FILENAME));
    EXPECT_EQ(PlatformSound_Recorded()[0].ending, PlatformSoundRecord::kPlaying);
    PlatformClock_Advance(10);
    EXPECT_TRUE(PlaySoundW(L"\\NAND FLASH\\sounds\\long.wav", nullptr, SND_PURGE | SND_FILENAME));
    auto r = PlatformSound_Recorded();
    EXPECT_EQ(r[0].ending, PlatformSoundRecord::kStopped);
    EXPECT_EQ(r[0].endTick, 1010u);
    // A null name stops whatever plays.
    ASSERT_TRUE(PlaySoundW(L"\\Nand Flash\\sounds\\beep.wav", nullptr, kAsyncFile));
    EXPECT_TRUE(PlaySoundW(nullptr, nullptr, 0));
    EXPECT_EQ(PlatformSound_Recorded()[1].ending, PlatformSoundRecord::kStopped);
    // Stopping and purging add no records: the two are the sounds that started.
    EXPECT_EQ(PlatformSound_Recorded().size(), 2u);
}

TEST_F(PlaySoundTest, UnplayableFilesGiveTheDefaultSoundUnlessNoDefault) {
    struct Case {
        const wchar_t* path;
        DWORD error;
    } cases[] = {{L"\\Nand Flash\\sounds\\missing.wav", ERROR_FILE_NOT_FOUND},
                 {L"\\Nand Flash\\sounds\\bad.wav", ERROR_BAD_FORMAT}};
    // Runs on across the cases: a call with SND_NODEFAULT must leave the count as it was, and the
    // one without it must add one record.
    size_t played = 0;
    for (const Case& c : cases) {
        // Cleared first, so that a code left by an earlier call cannot satisfy the check.
        SetLastError(0);
        EXPECT_FALSE(PlaySoundW(c.path, nullptr, kAsyncFile | SND_NODEFAULT));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(PlatformSound_Recorded().size(), played);

        EXPECT_TRUE(PlaySoundW(c.path, nullptr, kAsyncFile));
        auto r = PlatformSound_Recorded();
        ASSERT_EQ(r.size(), ++played);
        EXPECT_TRUE(r.back().defaultSound);
        EXPECT_EQ(r.back().hostPath, "");
        EXPECT_GT(r.back().durationMs, 0u);
    }
}

// A sound's name that holds a pipe is refused at once, as a missing file is:
// the file is opened once by the layer's open, never waited on.
TEST_F(PlaySoundTest, ASoundThatIsAPipeIsRefusedAtOnce) {
    const std::string pipe = testsupport::MakeHostPipe(root, "hdd/sounds/beep.wav");
    // Both start at the opposite of the expected result, so the checks fail if the calls did not
    // run.
    BOOL refused = TRUE, played = FALSE;
    DWORD error = 0;
    ASSERT_TRUE(testsupport::EndsWithin(std::chrono::seconds(5),
                                        [&] {
                                            refused = PlaySoundW(L"\\HDD\\sounds\\beep.wav", nullptr,
                                                                 kAsyncFile | SND_NODEFAULT);
                                            // Read here because the last error belongs to the
                                            // calling thread and the next PlaySoundW may change
                                            // it.
                                            error = GetLastError();
                                            played = PlaySoundW(L"\\HDD\\sounds\\beep.wav", nullptr, kAsyncFile);
                                        },
                                        {pipe}))
        << "PlaySoundW waited on a pipe";
    EXPECT_FALSE(refused);
    EXPECT_EQ(error, (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(played);
    auto r = PlatformSound_Recorded();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].defaultSound);
}

// VELMORA_SOUND_LOG: each sound that started is a line; refused calls, stops
// and purges write nothing, and without the variable nothing is written.
TEST_F(PlaySoundTest, TheSoundLogListsEachSoundStarted) {
    const std::string log = root.HostPath("sounds.log");
    setenv("VELMORA_SOUND_LOG", log.c_str(), 1);
    EXPECT_TRUE(PlaySoundW(L"\\Nand Flash\\sounds\\beep.wav", nullptr, kAsyncFile));
    // Gives the second logged sound a tick of its own, 1005.
    PlatformClock_Advance(5);
    EXPECT_FALSE(PlaySoundW(L"\\Nand Flash\\sounds\\missing.wav", nullptr, kAsyncFile | SND_NODEFAULT));
    EXPECT_FALSE(PlaySoundW(L"\\Nand Flash\\sounds\\beep.wav", nullptr, SND_ASYNC | SND_LOOP | SND_FILENAME));
    EXPECT_TRUE(PlaySoundW(L"\\Nand Flash\\sounds\\beep.wav", nullptr, SND_PURGE | SND_FILENAME));
    EXPECT_TRUE(PlaySoundW(nullptr, nullptr, 0));
    EXPECT_TRUE(PlaySoundW(L"\\Nand Flash\\sounds\\bad.wav", nullptr, kAsyncFile));
    unsetenv("VELMORA_SOUND_LOG");
    // This sound starts with the variable gone and must be missing from the log, so the variable
    // has to be looked at again after the first sound.
    EXPECT_TRUE(PlaySoundW(L"\\Nand Flash\\sounds\\long.wav", nullptr, kAsyncFile));
    EXPECT_EQ(root.ReadHostFile("sounds.log"),
              "1000 \\Nand Flash\\sounds\\beep.wav\n1005 \\Nand Flash\\sounds\\bad.wav default\n");
}

TEST_F(PlaySoundTest, RefusedCalls) {
    struct Case {
        const wchar_t* path;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {L"\\Nand Flash\\sounds\\beep.wav", SND_ASYNC | SND_MEMORY, ERROR_NOT_SUPPORTED},
        {L"\\Nand Flash\\sounds\\beep.wav", SND_ASYNC | SND_LOOP | SND_FILENAME, ERROR_NOT_SUPPORTED},
        {L"\\Nand Flash\\sounds\\beep.wav", SND_ASYNC | SND_RESOURCE, ERROR_NOT_SUPPORTED},
        {L"\\Nand Flash\\..\\secret.wav", kAsyncFile, ERROR_INVALID_NAME},
    };
    // The unsupported flags come with a file that exists, so the error must stem from the flags.
    // None of these calls asks for SND_NODEFAULT, yet no default sound may start either.
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(PlaySoundW(c.path, nullptr, c.flags));
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_TRUE(PlatformSound_Recorded().empty());
}

// Shared with the worker thread and kept on the test's stack, so the thread has to end before the
// test does. The results are read after waiting for the thread.
struct SyncCall {
    const wchar_t* path;
    BOOL result = FALSE;
    DWORD endTick = 0;
};

DWORD WINAPI PlaySync(LPVOID p) {
    auto* call = static_cast<SyncCall*>(p);
    call->result = PlaySoundW(call->path, nullptr, SND_SYNC | SND_FILENAME);
    // Taken right after the call, to show at which tick it returned.
    call->endTick = GetTickCount();
    return 0;
}

TEST_F(PlaySoundTest, SyncCallReturnsWhenItsSoundEndsOrIsReplaced) {
    SyncCall call{L"\\Nand Flash\\sounds\\long.wav"};
    HANDLE t = CreateThread(nullptr, 0, PlaySync, &call, 0, nullptr);
    // The worker must start its sound while the clock still reads 1000, or the end would not fall
    // on 2000.
    ASSERT_TRUE(PlatformClock_Settle(5000));
    EXPECT_EQ(WaitForSingleObject(t, 0), (DWORD)WAIT_TIMEOUT);
    // Tick 1999, one short of the end, so the call must still be waiting.
    PlatformClock_AdvanceBy(999, 111);
    EXPECT_EQ(WaitForSingleObject(t, 0), (DWORD)WAIT_TIMEOUT);
    PlatformClock_AdvanceBy(1, 1);
    ASSERT_EQ(WaitForSingleObject(t, 5000), (DWORD)WAIT_OBJECT_0);
    CloseHandle(t);
    EXPECT_TRUE(call.result);
    EXPECT_EQ(call.endTick, 2000u);

    // Replaced by an asynchronous sound from another thread: the waiting call returns.
    SyncCall second{L"\\Nand Flash\\sounds\\long.wav"};
    t = CreateThread(nullptr, 0, PlaySync, &second, 0, nullptr);
    ASSERT_TRUE(PlatformClock_Settle(5000));
    PlatformClock_AdvanceBy(100, 50);
    ASSERT_TRUE(PlaySoundW(L"\\Nand Flash\\sounds\\beep.wav", nullptr, kAsyncFile));
    PlatformClock_AdvanceBy(40, 20);
    ASSERT_EQ(WaitForSingleObject(t, 5000), (DWORD)WAIT_OBJECT_0);
    CloseHandle(t);
    // The second sound starts at 2000 and is replaced at 2100, and the clock is left at 2140, so
    // the worker can read no later tick. Unreplaced, it would last until 3000.
    EXPECT_LE(second.endTick, 2140u);
    EXPECT_EQ(PlatformSound_Recorded()[1].ending, PlatformSoundRecord::kReplaced);
}

// The device sink through SDL's dummy driver: it takes a sound, plays it
// and drops it on Stop.
TEST(SdlSink, PlaysAndStopsThroughSdl) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("VELMORA_SOUND", "sdl", 1);
    auto sink = plat::audio::OpenDeviceSink();
    // The environment belongs to the whole process, so both variables are removed as soon as the
    // sink is open, before an assertion can leave the test.
    unsetenv("VELMORA_SOUND");
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(sink, nullptr);
    CPcmSound s;
    ASSERT_TRUE(plat::audio::ParseWave(Bytes(Wav16(80000)), s));  // 10 s
    ASSERT_TRUE(sink->Play(s, {}));
    EXPECT_TRUE(sink->IsPlaying());
    // Half the sound's 10 s, which leaves room for time that passes after Play.
    EXPECT_GT(sink->RemainingMs(), 5000u);
    sink->Stop();
    EXPECT_FALSE(sink->IsPlaying());
    EXPECT_EQ(sink->RemainingMs(), 0u);
}

TEST(SdlSink, NullSinkWhenAskedOrWithoutASoundCard) {
    setenv("VELMORA_SOUND", "null", 1);
    // Having no sink is a null pointer, not an object that swallows sound, so a caller has to test
    // the result before using it.
    EXPECT_EQ(plat::audio::OpenDeviceSink(), nullptr);
    unsetenv("VELMORA_SOUND");
}

}  // namespace
