// The MOTLINK functions: board identification, faults, buffers and clamps.
#include "DeviceFixture.h"
#include "device/MOTLINK.h"

namespace {

// Calls the MOTLINK functions directly and checks their result codes and the raw bytes they hand
// back. Control text lines put the simulated boards into a given state, such as other versions, a
// fault or a connected box, and the status line shows what a write has left behind. Reads give
// their data through caller-owned buffers whose byte length is part of the contract, so both the
// order of bytes and the refusal of wrong sizes are covered.
class MotlinkTest : public DeviceTest {};

TEST_F(MotlinkTest, BoardsAnswerTheVersionQueriesTheProbeReads) {
    struct Case {
        const char* machine;
        // A first byte of 255 goes with boards that answer the newer type and version queries.
        // Boards giving a real number here, such as 23, reply to those with MOTLINK_ERR_BAD_REPLY.
        unsigned char version[2];     // GetMCBVersion
        LONG newResult;               // GetMCBTypeNew and GetMCBVersionNew
        unsigned char typeNew[2];
        unsigned char versionNew[2];  // minor, major
        unsigned char display[2];     // GetDBBoardVersionNew: minor, major
        // The old display query sets the top bit on the version, so 12 reads as 0x8C. It works for
        // both kinds of display, while the new query succeeds with 0, 0 on the older ones.
        unsigned char oldDisplay;     // GetDBBoardVersion
    } cases[] = {
        {"treadmill 0", {23, 1}, MOTLINK_ERR_BAD_REPLY, {}, {}, {0, 0}, 0x80 | 12},
        {"treadmill 3", {255, 0}, MOTLINK_OK, {0, 193}, {5, 2}, {3, 1}, 0x80 | 20},
        {"treadmill 4", {255, 0}, MOTLINK_OK, {0, 195}, {7, 2}, {3, 1}, 0x80 | 20},
        {"bike 2", {32, 18}, MOTLINK_ERR_BAD_REPLY, {}, {}, {0, 0}, 0x80 | 12},
        {"elliptical 3", {255, 0}, MOTLINK_OK, {0, 12}, {10, 1}, {3, 1}, 0x80 | 20},
    };
    for (const Case& c : cases) {
        Machine(c.machine);
        // 0xEE is a marker no row expects, so a byte that was not written can be told from an
        // answer.
        unsigned char b[2] = {0xEE, 0xEE};
        ASSERT_EQ(MOTLINK_GetMCBVersion(b, 2), MOTLINK_OK);
        EXPECT_EQ(b[0], c.version[0]) << c.machine;
        EXPECT_EQ(b[1], c.version[1]) << c.machine;
        unsigned char t[2] = {0xEE, 0xEE}, v[2] = {0xEE, 0xEE};
        EXPECT_EQ(MOTLINK_GetMCBTypeNew(t, 2), c.newResult) << c.machine;
        EXPECT_EQ(MOTLINK_GetMCBVersionNew(v, 2), c.newResult) << c.machine;
        if (c.newResult == MOTLINK_OK) {
            // The type code is in the second byte, for example 193 on treadmill 3.
            EXPECT_EQ(t[1], c.typeNew[1]) << c.machine;
            EXPECT_EQ(v[0], c.versionNew[0]) << c.machine;
            EXPECT_EQ(v[1], c.versionNew[1]) << c.machine;
        } else {
            EXPECT_EQ(t[1], 0xEE) << "a failed read leaves the buffer";
        }
        unsigned char d[2] = {}, old = 0;
        ASSERT_EQ(MOTLINK_GetDBBoardVersionNew(d, 2), MOTLINK_OK);
        ASSERT_EQ(MOTLINK_GetDBBoardVersion(&old), MOTLINK_OK);
        EXPECT_EQ(d[0], c.display[0]) << c.machine;
        EXPECT_EQ(d[1], c.display[1]) << c.machine;
        EXPECT_EQ(old, c.oldDisplay) << c.machine;
    }
}

TEST_F(MotlinkTest, TheVersionsLineSetsWhatTheBoardsAnswer) {
    unsigned char b[2] = {}, t[2] = {}, v[2] = {}, d[2] = {}, old = 0;
    ASSERT_EQ(Control("versions old 12 5"), "ok");
    ASSERT_EQ(MOTLINK_GetMCBVersion(b, 2), MOTLINK_OK);
    EXPECT_EQ(b[0], 12);
    EXPECT_EQ(b[1], 5);
    EXPECT_EQ(MOTLINK_GetMCBTypeNew(t, 2), MOTLINK_ERR_BAD_REPLY);
    // The line takes major, minor and type, but the version comes back minor first: 2 7 gives v[0]
    // = 7 and v[1] = 2. It also turns the old query's first byte to 255.
    ASSERT_EQ(Control("versions new 2 7 195"), "ok");
    ASSERT_EQ(MOTLINK_GetMCBVersion(b, 2), MOTLINK_OK);
    EXPECT_EQ(b[0], 255);
    ASSERT_EQ(MOTLINK_GetMCBTypeNew(t, 2), MOTLINK_OK);
    ASSERT_EQ(MOTLINK_GetMCBVersionNew(v, 2), MOTLINK_OK);
    EXPECT_EQ(t[1], 195);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[0], 7);
    ASSERT_EQ(Control("versions display-old 9"), "ok");
    ASSERT_EQ(MOTLINK_GetDBBoardVersionNew(d, 2), MOTLINK_OK);
    ASSERT_EQ(MOTLINK_GetDBBoardVersion(&old), MOTLINK_OK);
    EXPECT_EQ(d[0], 0);
    // Version 9 with the top bit set is 0x89, while the new display query reports 0.
    EXPECT_EQ(old, 0x89);
    ASSERT_EQ(Control("versions display 1 4"), "ok");
    ASSERT_EQ(MOTLINK_GetDBBoardVersionNew(d, 2), MOTLINK_OK);
    EXPECT_EQ(d[1], 1);
    EXPECT_EQ(d[0], 4);
    // 300 does not fit in a byte, the second line lacks its type, 200 leaves no room for the 0x80
    // flag, and the last names nothing to set. The reply has to begin with "error".
    for (const char* bad : {"versions old 300 1", "versions new 1 2", "versions display-old 200", "versions"})
        EXPECT_EQ(Control(bad).rfind("error", 0), 0u) << bad;
}

TEST_F(MotlinkTest, InjectedFaultsFailTheNamedReadsAsOftenAsAsked) {
    Machine("treadmill 3");
    // The two numbers are how often the read fails and the code it fails with. The query in
    // between neither fails nor uses up a count, so the third call to GetMCBTypeNew succeeds.
    ASSERT_EQ(Control("fault read GetMCBTypeNew 2 1"), "ok");
    unsigned char b[2] = {};
    EXPECT_EQ(MOTLINK_GetMCBTypeNew(b, 2), 1);
    EXPECT_EQ(MOTLINK_GetMCBVersion(b, 2), MOTLINK_OK);  // another read is not hit
    EXPECT_EQ(MOTLINK_GetMCBTypeNew(b, 2), 1);
    EXPECT_EQ(MOTLINK_GetMCBTypeNew(b, 2), MOTLINK_OK);
    EXPECT_EQ(b[1], 193);

    // Without a code the failure is MOTLINK_ERR_BAD_REPLY, and "any" hits whichever read comes
    // next.
    ASSERT_EQ(Control("fault read any 1"), "ok");
    unsigned short w = 0;
    EXPECT_EQ(MOTLINK_GetHWStatus(&w), MOTLINK_ERR_BAD_REPLY);
    EXPECT_EQ(MOTLINK_GetHWStatus(&w), MOTLINK_OK);

    // Unlike the counted faults this one lasts until "fault clear", and it fails writes as well as
    // reads.
    ASSERT_EQ(Control("fault board silent"), "ok");
    EXPECT_EQ(MOTLINK_GetSpeed(&w), MOTLINK_ERR_NO_ANSWER);
    EXPECT_EQ(MOTLINK_SetSpeed(1000), MOTLINK_ERR_NO_ANSWER);
    EXPECT_EQ(MOTLINK_GetMCBVersion(b, 2), MOTLINK_ERR_NO_ANSWER);
    ASSERT_EQ(Control("fault clear"), "ok");
    EXPECT_EQ(MOTLINK_GetSpeed(&w), MOTLINK_OK);
}

TEST_F(MotlinkTest, BadBuffersAndLengthsAreRefused) {
    unsigned char b[36] = {};
    unsigned short w[5] = {};
    EXPECT_EQ(MOTLINK_GetMCBVersion(nullptr, 2), MOTLINK_ERR_PARAMETER);
    // Lengths are in bytes and must match: 2 for the version, 32 for the status block written, 36
    // for the one read. The channel shows that too long is refused as well, with 3 given for 2.
    EXPECT_EQ(MOTLINK_GetMCBVersion(b, 1), MOTLINK_ERR_PARAMETER);
    EXPECT_EQ(MOTLINK_GetSpeed(nullptr), MOTLINK_ERR_PARAMETER);
    EXPECT_EQ(MOTLINK_SetVanderoStatus(b, 31), MOTLINK_ERR_PARAMETER);
    EXPECT_EQ(MOTLINK_GetVanderoStatus(b, 32), MOTLINK_ERR_PARAMETER);
    EXPECT_EQ(MOTLINK_SetVanderoChannel(b, 3), MOTLINK_ERR_PARAMETER);
    // The array holds five words, but the length passed is what counts: 8 bytes instead of 10.
    EXPECT_EQ(MOTLINK_GetIndctBrkCalData(w, 8), MOTLINK_ERR_PARAMETER);
    // Calibration points run from 1 to 5, so a record for point 6 is refused although its length
    // is right.
    unsigned short record[2] = {6, 100};
    EXPECT_EQ(MOTLINK_SaveIndctBrkCalData(record, 4), MOTLINK_ERR_PARAMETER);
    EXPECT_EQ(MOTLINK_SetInclineAction(3), MOTLINK_ERR_PARAMETER);
    EXPECT_EQ(MOTLINK_SetKeyRepeat(38, false, -1), MOTLINK_ERR_PARAMETER);
}

TEST_F(MotlinkTest, ConsoleSettingsAreClampedToTheBoardsRanges) {
    struct Case {
        LONG (*set)(unsigned char);
        unsigned char value;
        // The trailing space ends the number, so "backlight=5 " cannot match a backlight of 50.
        // The floors differ: 5 for the backlight, 0 for the earphones.
        const char* field;
    } cases[] = {
        {MOTLINK_SetBackLight, 2, "backlight=5 "},         {MOTLINK_SetBackLight, 150, "backlight=100 "},
        {MOTLINK_SetBackLight, 40, "backlight=40 "},       {MOTLINK_SetEarphoneVolume, 200, "earphone_volume=100 "},
        {MOTLINK_SetEarphoneVolume, 0, "earphone_volume=0 "},
    };
    for (const Case& c : cases) {
        // A clamped value still counts as success; the change shows up in the status and the
        // notes, not in the result.
        EXPECT_EQ(c.set(c.value), MOTLINK_OK);
        EXPECT_NE(Control("status").find(c.field), std::string::npos) << c.field;
    }
    EXPECT_TRUE(NotesContain("backlight 2 clamped to 5"));
}

TEST_F(MotlinkTest, StandbyStopsTheBeltUntilAKeyWakesTheBoard) {
    ASSERT_EQ(MOTLINK_SetSpeed(2000), MOTLINK_OK);
    Wait(10000);
    unsigned short rpm = 0;
    ASSERT_EQ(MOTLINK_GetSpeed(&rpm), MOTLINK_OK);
    EXPECT_EQ(rpm, 2000);
    // The belt is known to run at 2000 rpm before standby, so the zero read afterwards comes from
    // the suspend and not from a belt that never started.
    ASSERT_EQ(MOTLINK_SetSuspend(MOTLINK_SUSPEND_STANDBY), MOTLINK_OK);
    Wait(10000);
    ASSERT_EQ(MOTLINK_GetSpeed(&rpm), MOTLINK_OK);
    EXPECT_EQ(rpm, 0);
    EXPECT_NE(Control("status").find("suspended=1"), std::string::npos);
    Control("key tap go");
    EXPECT_NE(Control("status").find("suspended=0"), std::string::npos);
}

TEST_F(MotlinkTest, VanderoRecordsTravelAsLittleEndianWords) {
    unsigned char block[32];
    // Each byte holds its own index, so swapped or shifted bytes would show in the hex text.
    for (int i = 0; i < 32; ++i) block[i] = (unsigned char)i;
    ASSERT_EQ(MOTLINK_SetVanderoStatus(block, 32), MOTLINK_OK);
    EXPECT_NE(Control("status").find("vandero_status_block=000102030405"), std::string::npos);
    ASSERT_EQ(Control("vandero box on"), "ok");
    ASSERT_EQ(Control("vandero set time 600"), "ok");
    unsigned char record[36] = {};
    ASSERT_EQ(MOTLINK_GetVanderoStatus(record, 36), MOTLINK_OK);
    // Two bytes form a word, low byte first: 600 is 0x0258 and arrives as 0x58 in byte 10 and 0x02
    // in byte 11.
    EXPECT_EQ(record[4] | record[5] << 8, 10);        // the box has a workout ready
    EXPECT_EQ(record[10] | record[11] << 8, 600);     // its time
    unsigned char channel[2] = {0, 1};
    ASSERT_EQ(MOTLINK_SetVanderoChannel(channel, 2), MOTLINK_OK);
    EXPECT_NE(Control("status").find("vandero_channel=0001"), std::string::npos);
}

}  // namespace
