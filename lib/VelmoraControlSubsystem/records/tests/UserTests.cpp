// User profiles, the user list, the workout-id map and UserStats.
#include "RecordsFixture.h"
#include "device/Simulator.h"
#include "records/TimeHelpers.h"
#include "records/User.h"
#include "records/UserStats.h"
#include "settings/DataProtection.h"
#include "settings/SystemSettings.h"

#include <cstring>

namespace {

using namespace recordstest;

// Covers user profiles, the list of them and the running statistics of a user. CUser reads and
// writes one row of the users table, while CUsers fills a list of five slots with ids 0 to 4.
// Column reads a field straight from the table, so the stored form can be told from the loaded
// one. A deleted profile takes its defaults from _systemSettings, which the tests set beforehand.
// The last test feeds UserStats from a fake machine and then from another UserStats.
class UserTest : public RecordsTest {
protected:
    std::string Column(const std::string& column, int id) {
        return QueryText(UserDb(), "SELECT " + column + " FROM users WHERE id=" + std::to_string(id));
    }
};

TEST_F(UserTest, FactorySlotsLoadInOrder) {
    // The list starts with two elements to show that loading replaces its content and does not
    // append to it.
    std::vector<CUser> users(2);
    CUsers::LoadUsers(&users);
    ASSERT_EQ(users.size(), 5u);
    const wchar_t* names[] = {L"Guest", L"User A", L"User B", L"User C", L"User D"};
    for (int slot = 0; slot < 5; ++slot) {
        const CUser& u = users[(size_t)slot];
        EXPECT_EQ(u._id, slot);
        EXPECT_EQ(u._name, names[slot]);
        EXPECT_EQ(u._pin, L"9573");  // stored before protection: read as it is
        EXPECT_EQ(u._xid, L"00000000000000");
        EXPECT_EQ(SysTimeToSQLDateW(u._birthDate), L"1996/01/31");
        EXPECT_EQ(u._weight, 150.0);
        EXPECT_EQ(u._consoleId, slot);
        EXPECT_EQ(SysTimeToSQLTime(u._lastModified), "2013-07-01 00:00:00");  // NULL
        EXPECT_EQ(u._nextWorkoutId, -1);
    }
    CUsers::LoadUsers(nullptr);
}

TEST_F(UserTest, FewerOrMoreRowsThanSlots) {
    RunSql(UserDb(), "DELETE FROM users WHERE id IN (0, 3);");
    std::vector<CUser> users;
    CUsers::LoadUsers(&users);
    ASSERT_EQ(users.size(), 5u);
    // The rows that are left move up, so ids 1, 2 and 4 sit at positions 0, 1 and 2, and blank
    // profiles with id -1 fill the list up to five. A position equals an id only while no row is
    // missing.
    EXPECT_EQ(users[0]._id, 1);
    EXPECT_EQ(users[1]._id, 2);
    EXPECT_EQ(users[2]._id, 4);
    EXPECT_EQ(users[3]._id, -1);
    EXPECT_EQ(users[4]._id, -1);
    EXPECT_TRUE(users[4]._name.empty());

    // Rows 0 and 3 come back last and there are now seven, yet the list follows the ids and stops
    // after five.
    RunSql(UserDb(), "INSERT INTO users (id, name) VALUES (0, 'G'), (3, 'C'), (5, 'E'), (6, 'F');");
    CUsers::LoadUsers(&users);
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(users[(size_t)slot]._id, slot);
}

TEST_F(UserTest, SavedTextsComeBackExactlyAndThePinIsProtected) {
    SetNow(2016, 3, 10, 14, 30, 5);
    CUser u(2);
    // The quotes, the semicolon and the %s below would each show up if a text were pasted into the
    // statement or used as a format string.
    u._name = L"O'Brien; DROP TABLE users; --";
    u._lastName = L"\"Zoë\" 'Ng' %s";
    u._email = L"a'b@example.com";
    u._pin = L"4821";
    u._weight = 81.25;
    u._metricWeight = true;
    u._sex = true;
    u._language = 7;
    u._feedbackType[2] = 3;
    ASSERT_TRUE(u.SaveUser());
    EXPECT_EQ(SysTimeToSQLTime(u._lastModified), "2016-03-10 14:30:05");

    const std::string stored = Column("pin", 2);
    // rfind from position 0 tests for a prefix. The prefix marks a protected pin; a pin stored
    // without it, like the factory ones, is read as plain text.
    EXPECT_EQ(stored.rfind("$dp1$", 0), 0u) << stored;
    EXPECT_EQ(stored.find("4821"), std::string::npos);
    EXPECT_EQ(Column("LastModified", 2), "2016-03-10 14:30:05");
    EXPECT_EQ(Column("count(*)", 2), "1");

    CUser back(2);
    EXPECT_EQ(back._name, u._name);
    EXPECT_EQ(back._lastName, u._lastName);
    EXPECT_EQ(back._email, u._email);
    EXPECT_EQ(back._pin, L"4821");
    EXPECT_EQ(back._weight, 81.25);
    EXPECT_TRUE(back._metricWeight);
    EXPECT_TRUE(back._sex);
    EXPECT_EQ(back._language, 7);
    EXPECT_EQ(back._feedbackType[2], 3);
    EXPECT_EQ(QueryInt(UserDb(), "SELECT count(*) FROM users"), 5);
}

TEST_F(UserTest, NullsAndOddValuesLoadAsDefaults) {
    RunSql(UserDb(), "UPDATE users SET passcode=NULL, pin=NULL, email=NULL, LastModified=NULL, sex=2, "
                     "weight_metric=1, name=NULL, birthdate=NULL WHERE id=1;"
                     "UPDATE users SET pin='$dp1$damaged' WHERE id=2;");
    CUser u(1);
    EXPECT_TRUE(u._xid.empty());
    EXPECT_TRUE(u._pin.empty());
    EXPECT_TRUE(u._email.empty());
    EXPECT_TRUE(u._name.empty());
    EXPECT_FALSE(u._sex);  // only 1 is true
    EXPECT_TRUE(u._metricWeight);
    EXPECT_EQ(SysTimeToSQLTime(u._lastModified), "2013-07-01 00:00:00");
    CUser damaged(2);
    // A pin that has the prefix but cannot be decoded loads as empty, so the raw stored text never
    // passes for a pin.
    EXPECT_TRUE(damaged._pin.empty());

    CUser missing;
    missing._name = L"kept";
    // No row has id 17, and the load leaves the profile alone, both its id and its name.
    missing.LoadUser(17);
    EXPECT_EQ(missing._id, -1);
    EXPECT_EQ(missing._name, L"kept");
}

// The default-gender setting is read as a profile's byte is: only 1 is
// female. The setting keeps its value.
TEST_F(UserTest, ADefaultGenderOtherThanZeroOrOneGivesAMaleProfile) {
    for (int stored : {2, 255}) {
        SCOPED_TRACE(stored);
        _systemSettings.SetDefaultGender((tagGENDER)stored);
        CUser u(3);
        // Set to true first, so the false found below must come from DeleteUser.
        u._sex = true;
        u.DeleteUser(L"User C", L"");
        EXPECT_FALSE(u._sex);
        EXPECT_EQ(QueryInt(UserDb(), "SELECT sex FROM users WHERE id=3"), 0);
        EXPECT_EQ((int)_systemSettings.GetDefaultGender(), stored);
    }
}

TEST_F(UserTest, AgeIsAtLeastThirteen) {
    SetNow(2016, 3, 10);
    CUser u;
    // On 10 March 2016 the first is really 10 and is raised to 13. The second turns 40 a day later
    // and is still 39, the third turns 40 that day, and a birth date in the future also gives 13.
    const struct {
        SYSTEMTIME born;
        int age;
    } cases[] = {{Date(2006, 3, 10), 13}, {Date(1976, 3, 11), 39}, {Date(1976, 3, 10), 40}, {Date(2030, 1, 1), 13}};
    for (const auto& c : cases) {
        u._birthDate = c.born;
        EXPECT_EQ(u.Age(), c.age) << SysTimeToSQLTime(c.born);
    }
}

TEST_F(UserTest, DeleteUserResetsTheSlotToDefaults) {
    SetNow(2016, 3, 10);
    _systemSettings.SetWeight(172);
    _systemSettings.SetDefaultGender(GENDER_FEMALE);
    _systemSettings.SetDefaultPin(L"1357");
    CUser u(3);
    u._xid = L"12345678901234";
    u._email = L"c@example.com";
    u._acceptedTerms = u._shareWorkoutData = u._setup = 1;
    u._cloudLinked = true;
    u._bgIndex = 4;
    u.DeleteUser(L"User C", L"");
    EXPECT_EQ(SysTimeToSQLDateW(u._birthDate), L"1996/01/31");
    EXPECT_EQ(u._weight, 172.0);
    EXPECT_TRUE(u._sex);
    EXPECT_EQ(u._xid, L"00000000000000");
    EXPECT_EQ(u._pin, L"1357");
    EXPECT_FALSE(u._cloudLinked);
    EXPECT_EQ(u._bgIndex, 4);  // kept

    // No SaveUser was called, so the defaults read here were written to the row by DeleteUser
    // itself.
    CUser back(3);
    EXPECT_EQ(back._name, L"User C");
    EXPECT_EQ(back._pin, L"1357");
    EXPECT_EQ(back._xid, L"00000000000000");
    EXPECT_TRUE(back._email.empty());
    EXPECT_EQ(back._acceptedTerms + back._shareWorkoutData + back._setup, 0);
    EXPECT_EQ(QueryInt(UserDb(), "SELECT count(*) FROM users"), 5);  // updated, not removed
}

TEST_F(UserTest, AProfileFromNoRowTakesAFreeSlot) {
    CUser fresh;
    fresh._name = L"New";
    settingstest::DebugCapture debug;
    // A profile with id -1 has to find a slot of its own. With ids 0 to 4 all in use the save
    // fails and the id stays -1; once row 3 is gone it takes that id.
    EXPECT_FALSE(fresh.SaveUser());  // all five slots are taken
    EXPECT_TRUE(debug.Has(L"no free user slot"));
    EXPECT_EQ(fresh._id, -1);
    RunSql(UserDb(), "DELETE FROM users WHERE id=3;");
    ASSERT_TRUE(fresh.SaveUser());
    EXPECT_EQ(fresh._id, 3);
    EXPECT_EQ(CUser(3)._name, L"New");
    EXPECT_EQ(QueryInt(UserDb(), "SELECT count(*) FROM users"), 5);
}

TEST_F(UserTest, CheckpointAndWorkoutIdMap) {
    CUser u(1);
    u._weight = 149.5;
    u.Checkpoint();
    // A time such as 2016-03-10 14:30:05 has 19 characters, so the length checks the form without
    // depending on the clock.
    EXPECT_EQ(QueryText(UserDb(), "SELECT user_id||'|'||weight||'|'||length(timestamp) FROM user_history"),
              "1|149.5|19");

    u._nextWorkoutId = 5;
    u.LoadWorkoutId();  // no cloud user id: unknown
    EXPECT_EQ(u._nextWorkoutId, -1);
    std::strcpy(u._cloudUserId, "6f1c2a9e-0b7d-4c1e-9a55-3e2f8d7c6b5a");
    u.LoadWorkoutId();
    // The cloud id is set now, but nothing has been saved under it, which also counts as unknown.
    EXPECT_EQ(u._nextWorkoutId, -1);
    u._nextWorkoutId = 42;
    u.SaveWorkoutId();
    u._nextWorkoutId = 43;
    u.SaveWorkoutId();  // replaces
    EXPECT_EQ(QueryInt(UserDb(), "SELECT count(*) FROM workout_id_map"), 1);
    // Overwritten so that the 43 below can only come from the table.
    u._nextWorkoutId = 0;
    u.LoadWorkoutId();
    EXPECT_EQ(u._nextWorkoutId, 43);
    // A cloud id of the full 37 bytes without its terminator reads its 37 bytes, no more.
    std::memset(u._cloudUserId, 'x', sizeof u._cloudUserId);
    u.LoadWorkoutId();
    EXPECT_EQ(u._nextWorkoutId, -1);
}

TEST_F(UserTest, TheListIsCopiedAndStoredWithinItsBounds) {
    std::vector<CUser> users;
    CUsers::LoadUsers(&users);
    CUser copy;
    // -1 and 5 lie just outside the valid slots 0 to 4.
    for (int slot : {-1, 5, 1000}) {
        EXPECT_FALSE(CUsers::CopyUser(&users, slot, copy)) << slot;
        EXPECT_FALSE(CUsers::StoreUser(&users, slot, copy)) << slot;
    }
    EXPECT_FALSE(CUsers::CopyUser(nullptr, 0, copy));
    ASSERT_TRUE(CUsers::CopyUser(&users, 4, copy));
    EXPECT_EQ(copy._name, L"User D");
    copy._name = L"Dana";
    ASSERT_TRUE(CUsers::StoreUser(&users, 4, copy));
    EXPECT_EQ(users[4]._name, L"Dana");
}

TEST_F(UserTest, UserStatsFromTheMachineAndFromAnotherRecord) {
    UserStats stats;
    const struct {
        int age, maximum;
    } ages[] = {{30, 187}, {0, 208}, {45, 176}};
    for (const auto& c : ages) {
        stats._age = c.age;
        stats.ComputeMaxHR();
        EXPECT_EQ(stats._maxHeartRate, c.maximum) << c.age;
    }
    stats._age = 30;
    stats.ComputeMaxHR();
    stats.SetWeight(150);
    // 150 pounds at 0.453593 kilograms each. The tolerance is tight enough that a more precise
    // factor would fail.
    EXPECT_NEAR(stats._kilograms, 68.03895, 1e-9);

    CFakeMachine machine;
    machine.mph = 6.0;
    machine.calories = 0.25;
    ASSERT_EQ(PlatformDevice_Control("grips on"), "ok");
    ASSERT_EQ(PlatformDevice_Control("hr 150"), "ok");
    _systemSettings.SetUnits(Units::Imperial);
    // One second at 6 mph. 150 of a maximum of 187 is 80.2, cut to 80 percent; a mile takes 3600 /
    // 6 = 600 seconds; and 0.25 calories in a second make 900 an hour.
    stats.Update(&machine, 1000);
    EXPECT_DOUBLE_EQ(machine.lastKilograms, stats._kilograms);
    EXPECT_EQ(stats._heartRate, 150);
    EXPECT_EQ(stats._heartRatePercent, 80);
    EXPECT_EQ(stats._pacePerMile, 600);
    EXPECT_EQ(stats._pacePerKilometer, 372);  // 3600 / 9.656064, truncated
    EXPECT_DOUBLE_EQ(stats._distance, stats._miles);
    EXPECT_DOUBLE_EQ(stats._caloriesPerHour, 900);
    ASSERT_EQ(PlatformDevice_Control("hr 200"), "ok");
    stats.Update(&machine, 1000);
    // 200 of 187 would be 106 percent and is held at 100. The average takes in both readings, (150
    // + 200) / 2 = 175.
    EXPECT_EQ(stats._heartRatePercent, 100);
    EXPECT_EQ(stats._averageHeartRate.Average(), 175.0);
    EXPECT_DOUBLE_EQ(stats._calories, 0.5);

    UserStats follower;
    _systemSettings.SetUnits(Units::Metric);
    follower.Update(stats, 1000);
    EXPECT_EQ(machine.updates, 2);  // the machine is not asked
    EXPECT_EQ(follower._heartRatePercent, 100);  // taken, though its own maximum is 0
    EXPECT_EQ(follower._pacePerMile, 600);
    EXPECT_DOUBLE_EQ(follower._distance, follower._kilometers);
    // The follower adds up its own distance from the speed it is given: one second at 6 mph,
    // although the source has been updated for two.
    EXPECT_DOUBLE_EQ(follower._miles, 6.0 / 3600);
    follower.Reset();
    EXPECT_EQ(follower._calories, 0.0);
    EXPECT_EQ(follower._averageHeartRate.Count(), 0);
}

}  // namespace
