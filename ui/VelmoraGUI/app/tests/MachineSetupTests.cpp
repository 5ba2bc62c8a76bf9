// What the console settles at start-up: the motor-board probe, the screen
// rule, club mode, the current user and the language.
#include "ConsoleTestSupport.h"
#include "GuiTestHooks.h"
#include "app/MachineSetup.h"
#include "device/MOTLINK.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One try of a scripted board: what each call returns and fills.
struct Answer {
    // Zero means the version call succeeded. Anything else makes it hand back junk bytes together
    // with this result.
    LONG versionResult;
    unsigned char version, typeCode;
    // Used only when the probe makes the second call. The cases for a new board give version 255
    // and type code 0 in the first answer and put the real code here.
    LONG typeNewResult = 0;
    unsigned char typeNewCode = 0;
};

// Plays the answers in order, one per version call, and repeats the last one when they run out, so
// a single failing answer is enough for five failures. The list must not be empty. The callbacks
// hold a pointer to this object, which must outlive them.
class ScriptedBoard {
public:
    explicit ScriptedBoard(std::vector<Answer> answers) : _answers(std::move(answers)) {}
    MotorBoardCalls Calls() {
        return {[this](unsigned char* bytes, int length) {
                    EXPECT_EQ(length, 2);
                    const Answer& a = Current();
                    ++_versionCalls;
                    if (a.versionResult == 0) {
                        bytes[0] = a.version;
                        bytes[1] = a.typeCode;
                    } else {
                        // 193 is a code the probe accepts after a good read, so a probe that
                        // ignored the result would find a board where the case expects none.
                        bytes[0] = 0xEE;  // what a failed read leaves must never be used
                        bytes[1] = 193;
                    }
                    return a.versionResult;
                },
                [this](unsigned char* bytes, int) {
                    // The version call has already moved the count on, so its own answer is one
                    // back. This call therefore has to follow a version call: before the first one
                    // the index would be -1.
                    const Answer& a = _answers[std::min(_versionCalls - 1, (int)_answers.size() - 1)];
                    ++_typeNewCalls;
                    bytes[0] = 1;
                    // A failed call also leaves an acceptable code, 195, so that only the result
                    // can tell the probe to refuse it.
                    bytes[1] = a.typeNewResult == 0 ? a.typeNewCode : 195;
                    return a.typeNewResult;
                }};
    }
    int Tries() const { return _versionCalls; }
    int TypeNewCalls() const { return _typeNewCalls; }

private:
    const Answer& Current() { return _answers[std::min(_versionCalls, (int)_answers.size() - 1)]; }
    std::vector<Answer> _answers;
    int _versionCalls = 0;
    int _typeNewCalls = 0;
};

class StartupSettings : public ::testing::Test {
protected:
    // The settings are reloaded last so that they come from the databases just installed. Drive
    // type -1 marks that no board has been found yet.
    StartupSettings() {
        consoletest::InstallDatabases();
        vcs::ForgetDatabaseChecks();
        consoletest::ReloadSettings();
        _systemSettings.SetDriveType(-1);
    }
    // The screen size outlives the fixture, and the screen test ends on 1280 by 800, so it is put
    // back for the tests that follow.
    ~StartupSettings() override { plat::ConfigureScreen(1368, 768); }

    static void Store(int type, int model) {
        _systemSettings.SetMachineType((tagMACHINE_TYPE)type);
        _systemSettings.SetModel(model);
    }
    static int Type() { return _systemSettings.GetMachineType(); }
    static int Model() { return _systemSettings.GetModel(); }

    testsupport::TempDeviceRoot root;
};

// The stored pair is what the settings hold before the probe, and the last three fields are what
// they must hold after it. Where no board is found, type and model stay as stored and the drive
// type stays -1.
struct ProbeCase {
    const char* what;
    int storedType, storedModel;
    std::vector<Answer> answers;
    bool found;
    int tries;
    int type, model, driveType;
};

// A good read is not enough: 0 and 196 are refused and cost a try, so 0, 196, 193 settles on the
// third. Code 100 depends on what was stored: a treadmill of model 4 becomes model 0, while model
// 2 and a bike stay as they are.
TEST_F(StartupSettings, TheBoardProbeSettlesTypeModelAndDriveType) {
    const Answer fail{MOTLINK_ERR_NO_ANSWER, 0, 0};
    const ProbeCase cases[] = {
        {"193 on an elliptical", 1, 2, {{0, 3, 193}}, true, 1, 0, 3, 193},
        {"194 on a treadmill of model 3", 0, 3, {{0, 3, 194}}, true, 1, 0, 3, 194},
        {"195 on a bike", 2, 5, {{0, 3, 195}}, true, 1, 0, 4, 195},
        {"100 on a treadmill of model 4", 0, 4, {{0, 3, 100}}, true, 1, 0, 0, 100},
        {"100 on a treadmill of model 2", 0, 2, {{0, 3, 100}}, true, 1, 0, 2, 100},
        {"100 on a bike", 2, 3, {{0, 3, 100}}, true, 1, 2, 3, 100},
        {"a new board answers 195", 1, 0, {{0, 255, 0, 0, 195}}, true, 1, 0, 4, 195},
        {"a new board whose type call fails", 0, 4, {{0, 255, 0, 1, 0}}, false, 5, 0, 4, -1},
        {"a new board whose type call is garbled", 0, 4, {{0, 255, 0, MOTLINK_ERR_BAD_REPLY, 0}}, false, 5, 0, 4, -1},
        {"0, then 196, then 193", 1, 1, {{0, 3, 0}, {0, 3, 196}, {0, 3, 193}}, true, 3, 0, 3, 193},
        {"no answer four times, then 62", 2, 1, {fail, fail, fail, fail, {0, 3, 62}}, true, 5, 2, 1, 62},
        {"five failures", 2, 1, {fail}, false, 5, 2, 1, -1},
        {"196 five times", 0, 3, {{0, 3, 196}}, false, 5, 0, 3, -1},
    };
    for (const ProbeCase& c : cases) {
        Store(c.storedType, c.storedModel);
        // The settings are shared by all cases, so a drive type left by the case before would hide
        // a probe that found nothing.
        _systemSettings.SetDriveType(-1);
        ScriptedBoard board(c.answers);
        EXPECT_EQ(ProbeMotorBoard(board.Calls()), c.found) << c.what;
        // Tries are counted by version calls, so a new board whose type call keeps failing also
        // ends at five.
        EXPECT_EQ(board.Tries(), c.tries) << c.what;
        EXPECT_EQ(Type(), c.type) << c.what;
        EXPECT_EQ(Model(), c.model) << c.what;
        EXPECT_EQ(_systemSettings.GetDriveType(), c.driveType) << c.what;
        // What was settled is what the next start reads.
        consoletest::ReloadSettings();
        EXPECT_EQ(Type(), c.type) << c.what;
        EXPECT_EQ(Model(), c.model) << c.what;
    }
}

TEST_F(StartupSettings, TheProbeReadsTheSimulatedBoards) {
    struct {
        const char* machine;
        int storedType, storedModel;
        int type, model, driveType;
    } cases[] = {{"machine treadmill 3", 1, 0, 0, 3, 193},
                 {"machine treadmill 4", 0, 2, 0, 4, 195},
                 {"machine treadmill 0", 0, 4, 0, 0, 1}};
    for (const auto& c : cases) {
        PlatformDevice_Reset();
        // Only the start of the reply is compared, so text after "ok" is accepted.
        ASSERT_EQ(PlatformDevice_Control(c.machine).rfind("ok", 0), 0u);
        Store(c.storedType, c.storedModel);
        EXPECT_TRUE(ProbeMotorBoard(MotlinkBoard())) << c.machine;
        EXPECT_EQ(Type(), c.type) << c.machine;
        EXPECT_EQ(Model(), c.model) << c.machine;
        EXPECT_EQ(_systemSettings.GetDriveType(), c.driveType) << c.machine;
    }
    // With no answer from the board, the stored type 1 and model 2 must come through unchanged.
    PlatformDevice_Control("fault board silent");
    Store(1, 2);
    EXPECT_FALSE(ProbeMotorBoard(MotlinkBoard()));
    EXPECT_EQ(Type(), 1);
    EXPECT_EQ(Model(), 2);
    PlatformDevice_Reset();
}

// At 1368 by 768 only type 0 keeps its model, and other types become 0/0. At the other two sizes
// types 1 and 2 are kept, and types 0 and 3 become 1/1.
TEST_F(StartupSettings, TheScreenDecidesWhichMachinesMayRun) {
    struct {
        int width, height;
        int storedType, storedModel;
        int type, model;
    } cases[] = {
        {1368, 768, 0, 2, 0, 2}, {1368, 768, 1, 3, 0, 0}, {1368, 768, 2, 4, 0, 0}, {1368, 768, 3, 1, 0, 0},
        {1024, 600, 0, 3, 1, 1}, {1024, 600, 1, 3, 1, 3}, {1024, 600, 2, 4, 2, 4}, {1024, 600, 3, 1, 1, 1},
        {1280, 800, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(plat::ConfigureScreen(c.width, c.height));
        Store(c.storedType, c.storedModel);
        ApplyScreenRule();
        EXPECT_EQ(Type(), c.type) << c.width << " type " << c.storedType;
        EXPECT_EQ(Model(), c.model) << c.width << " type " << c.storedType;
    }
}

// Type and model both count: 0/3 keeps club mode, but 1/3 and 0/2 lose it.
TEST_F(StartupSettings, ClubModeStaysOnlyOnTheBigTreadmills) {
    struct {
        int type, model;
        bool club;
    } cases[] = {{0, 3, true}, {0, 4, true}, {0, 2, false}, {0, 0, false}, {1, 3, false}, {2, 4, false}, {3, 1, false}};
    for (const auto& c : cases) {
        Store(c.type, c.model);
        // Set again for each case, because the rule may have cleared it in the one before.
        _systemSettings.SetIsInClub(true);
        ApplyClubRule();
        EXPECT_EQ(_systemSettings.GetIsInClub(), c.club) << c.type << "/" << c.model;
    }
}

// Slots 0 to 4 are kept, and 5 or -1 falls back to 1. Club mode overrides even a valid slot: 3
// becomes 0.
TEST_F(StartupSettings, TheCurrentUserIsASlotOrUserOneAndTheGuestInClubMode) {
    struct {
        int stored;
        bool club;
        int slot;
    } cases[] = {{3, false, 3}, {0, false, 0}, {4, false, 4}, {5, false, 1}, {-1, false, 1}, {3, true, 0}};
    for (const auto& c : cases) {
        Store(0, 3);
        _systemSettings.SetIsInClub(c.club);
        _systemSettings.SetCurrentUser(c.stored);
        EXPECT_EQ(SettleCurrentUser(), c.slot) << c.stored;
        consoletest::ReloadSettings();
        EXPECT_EQ(_systemSettings.GetCurrentUser(), c.slot) << "stored back: " << c.stored;
    }
}

// Values 0 to 8 are kept. 9, -1 and 100 all become 0, and the reload shows that the settled value
// was stored, not just returned.
TEST_F(StartupSettings, AnUnknownLanguageBecomesEnglish) {
    for (int language : {0, 4, 8, 9, -1, 100}) {
        _systemSettings.SetLanguage((tagLANGUAGE)language);
        const int expected = language >= 0 && language <= 8 ? language : 0;
        EXPECT_EQ(SettleLanguage(), expected);
        consoletest::ReloadSettings();
        EXPECT_EQ((int)_systemSettings.GetLanguage(), expected);
    }
}

}  // namespace
