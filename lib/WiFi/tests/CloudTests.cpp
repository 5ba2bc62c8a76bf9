// The cloud requests end to end against the cloud stand-in.
#include "CloudFixture.h"

#include "TextBuffers.h"
#include "core/Time.h"
#include "records/TimeHelpers.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace wifitest {
namespace {

using cloudtest::Account;
using cloudtest::Fault;

// Runs the whole chain that follows the first connection: the location reply, then on the next
// tick the set-up requests, and last the automatic login of the user who was stored as the last
// one logged in. Everything the chain depends on is stored before Online, because the requests
// start without further calls from the test.
TEST_F(CloudTest, TheFirstTimeOnlineTheConsoleFindsItsServerAndSetsItselfUp) {
    server.SetTime(2031, 3, 4, 5, 6, 7);
    server.AddAccount(Dana());
    users[3]._xid = L"12345678901234";
    users[3]._pin = L"4321";
    users[3].SaveUser();
    _systemSettings.SetCurrentUser(3);
    _systemSettings.SetLastLoginUser(3);
    _systemSettings.SetRestoreToFactoryFlag(1);
    Online();
    ASSERT_TRUE(WaitFor(WIFI_REQ_LOCATION));
    EXPECT_EQ(StatusOf(WIFI_REQ_LOCATION), 0);
    EXPECT_EQ(wifi->GetWifiEngineeringInfo(4), L"https://localhost/kora");
    // The location reply alone does not start the set-up; the next tick does.
    Ticks(1);
    ASSERT_TRUE(WaitFor(WIFI_REQ_LOGIN));
    WaitForQuiet();
    // Results that come in after the login are added too, so that a surplus request would break
    // the exact comparison below.
    for (const Result& r : TakeResults()) seen.push_back(r);

    // Location, machine id, restore, assets, time, four syncs, the automatic login.
    std::vector<Result> expected = {{13, 0}, {8, 0}, {2, 0}, {3, 0}, {1, 0}, {4, 45}, {4, 45}, {4, 0}, {4, 45}, {6, 0}};
    // The pairs are request id and status, in the order of arrival. The syncs run through users 1
    // to 4: only user 3 has an account at the server and gives 0, the others give 45, "User not
    // found".
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(_systemSettings.GetMachineId(), Utf8ToWide(server.MachineId()));
    EXPECT_EQ(_systemSettings.GetRestoreToFactoryFlag(), 0);
    EXPECT_EQ(_systemSettings.GetAutoLogin(), 1);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2031);
    EXPECT_EQ(now.wMonth, 3);
    EXPECT_EQ(now.wHour, 5);

    // The sync and the login changed user 3, in the list and in the database.
    CUser stored(3);
    // The account's full name is "Dana Smith Jones". The first word becomes the name and the
    // second the last name; the third is kept in neither.
    EXPECT_EQ(stored._name, L"Dana");
    EXPECT_EQ(stored._lastName, L"Smith");
    // The account holds the weight in tenths: 1655 becomes 165.5.
    EXPECT_NEAR(stored._weight, 165.5, 1e-9);
    EXPECT_EQ(stored._birthDate.wYear, 1988);
    CUser listed;
    ASSERT_TRUE(CUsers::CopyUser(&users, 3, listed));
    EXPECT_EQ(std::string(listed._cloudUserId), server.Accounts()["12345678901234"].cloudUserId);
    EXPECT_EQ(_systemSettings.GetLastLoginUser(), 3);
    // The account's language number 2 arrives as French, and the parent window is told of the
    // change once, although the user is both synced and logged in.
    EXPECT_EQ(_systemSettings.GetLanguage(), LANGUAGE_FRENCH);
    EXPECT_EQ(std::count(other.begin(), other.end(), (UINT)WM_WIFI_LANGUAGE_CHANGED), 1);

    // The location request went to the location service's empty path, the
    // others to the named endpoint; every message numbered one after the other.
    std::vector<std::string> paths = server.Paths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths[0], "/");
    for (size_t i = 1; i < paths.size(); ++i) EXPECT_EQ(paths[i], "/kora");
    for (const std::string& agent : server.UserAgents()) EXPECT_EQ(agent, "KVT CONSOLE");
    std::vector<cloudtest::Received> messages = server.Messages();
    // The numbering runs on from the location service's HTTP port to the HTTPS endpoint, so both
    // share one counter. The plain + 1 leaves no room for a wrap at 16 bits.
    for (size_t i = 1; i < messages.size(); ++i) EXPECT_EQ(messages[i].sequence, messages[i - 1].sequence + 1);
    std::vector<cloudtest::Received> assets = server.MessagesOf(0x81, 1);
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(assets[0].payload.size(), 215u);
    EXPECT_EQ(At(assets[0].payload, cloud::assetRequest::kMachineType), (uint8_t)_systemSettings.GetMachineType());
    // The expected values come from the same table that the client's layouts define. This proves
    // that each value sits in its place in the message, but a wrong entry in the table itself
    // would go unnoticed.
    for (const cloud::FixedValue& fixed : cloud::assetRequest::kFixedValues)
        EXPECT_EQ(At(assets[0].payload, fixed.field), fixed.value) << "offset " << fixed.field.offset;
}

// Takes three users through the account requests one after the other. The order matters: the login
// needs the right PIN put back after the wrong one, the calories request needs the cloud id that
// the login brought, and the unlink comes last because it forgets the login.
TEST_F(CloudTest, UsersRegisterLogInAndAreLookedAfter) {
    server.AddAccount(Dana());
    Ready();

    // Register: the service gives the account its number; the console learns the cloud id.
    users[1]._name = L"Ann";
    users[1]._lastName = L"Lee";
    users[1]._email = L"ann@example.com";
    users[1]._xid = L"";
    users[1]._pin = L"1111";
    wifi->RegisterUser(&users[1]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_REGISTER));
    EXPECT_EQ(StatusOf(WIFI_REQ_REGISTER), 0);
    // A copy of the server's accounts. The pointer taken below points into it, so the copy has to
    // live as long as the pointer is used.
    std::map<std::string, Account> accounts = server.Accounts();
    ASSERT_EQ(accounts.size(), 2u);
    const Account* ann = nullptr;
    // The service chose the account number, which is the map's key, so the new account has to be
    // found by its name.
    for (auto& [xid, a] : accounts)
        if (a.fullName == "Ann Lee") ann = &a;
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->email, "ann@example.com");
    EXPECT_EQ(ann->pin, "1111");
    // The test never sets a weight: the 150 in the user's record goes out in tenths.
    EXPECT_EQ(ann->weightTenths, 1500);
    CUser copy;
    CUsers::CopyUser(&users, 1, copy);
    EXPECT_EQ(std::string(copy._cloudUserId), ann->cloudUserId);

    // Check xID: in use, free; reset passcode.
    users[2]._xid = L"12345678901234";
    users[2]._pin = L"4321";
    wifi->CheckXid(&users[2]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_CHECK_XID));
    // 38 means that the number is taken. For this request 0 means that no account has the number.
    EXPECT_EQ(StatusOf(WIFI_REQ_CHECK_XID), 38);
    users[4]._xid = L"99999999990000";
    wifi->CheckXid(&users[4]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_CHECK_XID));
    // The earlier 38 is still in the list of seen results; StatusOf searches from the back, so the
    // newer result counts.
    EXPECT_EQ(StatusOf(WIFI_REQ_CHECK_XID), 0);
    wifi->ResetUserPasscode(&users[2]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_RESET_PASSCODE));
    EXPECT_EQ(StatusOf(WIFI_REQ_RESET_PASSCODE), 0);

    // A wrong PIN: "Invalid Passcode", the user marked as not logged in.
    users[2]._pin = L"0000";
    wifi->LoginUser(&users[2]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_LOGIN));
    EXPECT_EQ(StatusOf(WIFI_REQ_LOGIN), 53);
    EXPECT_EQ(_systemSettings.GetLastUnLoginUser(), 2);

    // Log in, ask for calories, unlink.
    users[2]._pin = L"4321";
    wifi->LoginUser(&users[2]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_LOGIN));
    EXPECT_EQ(StatusOf(WIFI_REQ_LOGIN), 0);
    EXPECT_EQ(_systemSettings.GetLastLoginUser(), 2);
    CUsers::CopyUser(&users, 2, copy);
    EXPECT_EQ(copy._name, L"Dana");
    EXPECT_EQ(copy._lastName, L"Smith");
    EXPECT_TRUE(copy._sex);
    EXPECT_EQ(copy._displayUnits, 1);
    EXPECT_EQ(std::string(copy._cloudUserId), server.Accounts()["12345678901234"].cloudUserId);
    // First and last day of the period, each as year, month, day: 1 to 31 January 2031.
    int query[6] = {2031, 1, 1, 2031, 1, 31};
    std::memcpy(users[2]._caloriesQuery, query, sizeof query);
    std::memcpy(users[2]._cloudUserId, copy._cloudUserId, sizeof copy._cloudUserId);
    wifi->GetUserCalories(&users[2]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_USER_CALORIES));
    EXPECT_EQ(StatusOf(WIFI_REQ_USER_CALORIES), 0);
    CUsers::CopyUser(&users, 2, copy);
    EXPECT_EQ(copy._caloriesAnswer[0], 1200);
    // A negative value and one above 65535 show that the answers are carried as signed numbers
    // wider than 16 bits.
    EXPECT_EQ(copy._caloriesAnswer[1], -5);
    EXPECT_EQ(copy._caloriesAnswer[2], 70000);
    std::vector<cloudtest::Received> asked = server.MessagesOf(0x83, 9);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(At(asked[0].payload, cloud::caloriesRequest::kFirstYear), 2031u);
    EXPECT_EQ(At(asked[0].payload, cloud::caloriesRequest::kLastDay), 31u);
    EXPECT_EQ(wifi->LastUnlinkSlot(), -1);
    wifi->UnlinkUser(&users[2]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_UNLINK_USER));
    EXPECT_EQ(StatusOf(WIFI_REQ_UNLINK_USER), 0);
    EXPECT_EQ(wifi->LastUnlinkSlot(), 2);  // the result's user, whoever is current by then
    // 0 stands for no user: the unlinked user was also the last one logged in.
    EXPECT_EQ(_systemSettings.GetLastLoginUser(), 0);

    // The skin texts.
    WifiGetConsoleSkinRequestResponse skin;
    // Filled with a character other than zero, so that the string comparisons pass only if the
    // reply writes both the text and its terminator.
    std::memset(&skin, 'x', sizeof skin);
    // The client fills this local through the pointer, so it must stay in scope, and unread, until
    // the result has come.
    wifi->GetConsoleSkinRequest(&skin);
    ASSERT_TRUE(WaitFor(WIFI_REQ_CONSOLE_SKIN));
    EXPECT_EQ(StatusOf(WIFI_REQ_CONSOLE_SKIN), 0);
    EXPECT_STREQ(skin.Text1, "skin:default");
    EXPECT_STREQ(skin.Text2, "skin:club");
}

// Login and reset refuse 3 digits but send 9; register and check do the reverse; 15 digits are too
// many for all four. Elsewhere in these tests 14 digits pass for login, reset and check, and an
// empty number passes for register.
TEST_F(CloudTest, AccountNumbersOfTheWrongLengthAreRefusedBeforeSending) {
    Ready();
    struct Case {
        const wchar_t* xid;
        int login, reset, reg, check;  // 13: refused; -1: sent
    } cases[] = {
        {L"123", 13, 13, -1, -1},
        {L"123456789", -1, -1, 13, 13},
        {L"123456789012345", 13, 13, 13, 13},
    };
    for (const Case& c : cases) {
        users[1]._xid = c.xid;
        // The server's own count shows that a refused request never reached it; the status alone
        // could not prove that.
        const int before = server.Requests();
        int expectedSent = 0;
        struct {
            int request;
            int expected;
            void (KVTWifiInterface::*call)(CUser*);
        } calls[] = {{WIFI_REQ_LOGIN, c.login, &KVTWifiInterface::LoginUser},
                     {WIFI_REQ_RESET_PASSCODE, c.reset, &KVTWifiInterface::ResetUserPasscode},
                     {WIFI_REQ_REGISTER, c.reg, &KVTWifiInterface::RegisterUser},
                     {WIFI_REQ_CHECK_XID, c.check, &KVTWifiInterface::CheckXid}};
        for (auto& call : calls) {
            (wifi.get()->*call.call)(&users[1]);
            ASSERT_TRUE(WaitFor(call.request));
            // A request that was sent may end in another error, since no account exists for these
            // numbers. Only the refusal status 13 is ruled out.
            if (call.expected == 13)
                EXPECT_EQ(StatusOf(call.request), 13) << c.xid << " request " << call.request;
            else
                EXPECT_NE(StatusOf(call.request), 13) << c.xid << " request " << call.request;
            if (call.expected != 13) ++expectedSent;
        }
        EXPECT_EQ(server.Requests() - before, expectedSent) << c.xid;
    }
}

// A workout record as the program thread leaves it after some seconds.
void FillWorkout(CWorkout& w, int second) {
    w._programType = 7;
    w._state = 1;
    w._segment = 2;
    w._runTarget = 600;
    w._workoutTime = 1800;
    w._warmupTime = 120;
    w._cooldownTime = 180;
    w._phaseTime = second;
    w._runTime = second;
    w._programLevel = 4;
    w._currentLevel = 5;
    w._targetHeartRate = 140;
    w._targetWatts = 25;
    w._goal = 3;
    // The fractions are picked to show the scale and rounding of each field. In tenths, 3.46 mph
    // goes as 35, 2.25 % as 23 and 5.04 METs as 50. In hundredths, 0.456 miles goes as 46. In
    // whole units, 12.5 calories go as 13, 430.4 per hour as 430 and 99.5 watts as 100.
    w._totals._mph = 3.46;
    w._totals._incline = 2.25;
    w._totals._pacePerMile = 1040;
    w._totals._calories = 12.5;
    w._totals._caloriesPerHour = 430.4;
    w._totals._mets = 5.04;
    w._totals._watts = 99.5;
    w._totals._miles = 0.456;
    w._totals._heartRate = 131;
    // The two values average 122.5, which is sent as 123.
    w._totals._averageHeartRate.AddValue(120);
    w._totals._averageHeartRate.AddValue(125);
    // Too large for one byte: 300 - 256 leaves the 44 that the sample carries.
    w._totals._rpm = 300;
    // The third member of SYSTEMTIME is the day of the week, so the 0 is that and the 4 is the day
    // of the month.
    w._totals._start = SYSTEMTIME{2031, 3, 0, 4, 5, 6, 7, 0};
}

// Follows live samples from the batch buffer to the server, then the completed workout. Sends are
// held back at first, so that the buffer's length and bytes can be examined while nothing empties
// it.
TEST_F(CloudTest, LiveDataGoesInBatchesAndTheFinishedWorkoutIsKeptByTheService) {
    server.AddAccount(Dana());
    Ready();
    // A failed ASSERT inside a helper only returns from the helper. This wrapper ends the test as
    // well, so the steps below do not run without a login.
    ASSERT_NO_FATAL_FAILURE(LogInDana(2));
    CUsers::CopyUser(&users, 2, users[2]);
    // A workout is only sent for a user marked as being in the cloud.
    users[2]._cloudLinked = true;
    const std::string cloudId = users[2]._cloudUserId;

    // 26 seconds fill the batch without a send; the 27th asks for one, a
    // 28th still fits and a 29th is dropped; a paused second adds nothing.
    CWorkout workout;
    FillWorkout(workout, 1);
    wifi->HoldSends(true);
    for (int second = 1; second <= 26; ++second) {
        workout._phaseTime = second;
        wifi->UpdateData(&users[2], &workout);
    }
    // One message takes 143 bytes, of which 133 are payload: 26 of them make 3718 bytes.
    EXPECT_EQ(wifi->BatchLength(), 26 * 143);
    PlatformClock_Settle(2000);
    EXPECT_EQ(wifi->Count(WM_WIFI_CMD_SEND_DATA), 0);
    // State 3 is the pause: the call returns without adding to the batch.
    workout._state = 3;
    wifi->UpdateData(&users[2], &workout);
    EXPECT_EQ(wifi->BatchLength(), 26 * 143);
    workout._state = 1;
    wifi->UpdateData(&users[2], &workout);
    EXPECT_EQ(wifi->BatchLength(), 3861);
    wifi->UpdateData(&users[2], &workout);
    wifi->UpdateData(&users[2], &workout);
    // 28 messages of 143 bytes. A 29th would have brought the batch to 4147, so that second was
    // dropped whole rather than cut.
    EXPECT_EQ(wifi->BatchLength(), 4004);
    PlatformClock_Settle(2000);
    // Requests to send are still posted and counted while sends are held; only their effect is
    // missing.
    EXPECT_GE(wifi->Count(WM_WIFI_CMD_SEND_DATA), 2);

    // The batch as it goes: 28 messages, numbered one after the other.
    std::vector<BYTE> batch = wifi->Batch();
    // Earlier requests have already moved the counter on, so the check is relative to the first
    // message. The mask below allows for a wrap of the 16-bit number within the batch.
    const unsigned firstSequence = cloud::Get(batch.data(), cloud::header::kSequence);
    for (int i = 0; i < 28; ++i) {
        const BYTE* m = batch.data() + i * 143;
        EXPECT_EQ(cloud::Get(m, cloud::header::kCommand), 0x80u);
        EXPECT_EQ(cloud::Get(m, cloud::header::kSubCommand), 2u);
        EXPECT_EQ(cloud::Get(m, cloud::header::kSequence), (firstSequence + i) & 0xFFFF);
    }
    wifi->HoldSends(false);
    // The requests posted during the hold have already been handled without sending, so one more
    // is needed to get the batch out.
    wifi->PostMessage(WM_WIFI_CMD_SEND_DATA, 0, 0);
    WaitForQuiet();
    std::vector<cloudtest::Received> live = server.MessagesOf(0x80, 2);
    ASSERT_EQ(live.size(), 28u);
    namespace sample = cloud::liveData;
    const std::vector<uint8_t>& p = live[0].payload;
    ASSERT_EQ(p.size(), 133u);
    EXPECT_EQ(TextAt(p, cloud::workoutIdentity::kMachineId), server.MachineId());
    EXPECT_EQ(TextAt(p, cloud::workoutIdentity::kCloudUserId), cloudId);
    EXPECT_EQ(At(p, sample::kProgramType), 7u);
    EXPECT_EQ(At(p, sample::kState), 1u);
    EXPECT_EQ(At(p, sample::kSegment), 2u);
    EXPECT_EQ(At(p, sample::kRunTarget), 600u);
    EXPECT_EQ(At(p, sample::kWorkoutTime), 1800u);
    EXPECT_EQ(At(p, sample::kPhaseTime), 1u);
    EXPECT_EQ(At(p, sample::kSpeed), 35u);    // 3.46 mph
    EXPECT_EQ(At(p, sample::kIncline), 23u);  // 2.25 %
    EXPECT_EQ(At(p, sample::kPacePerMile), 1040u);
    EXPECT_EQ(At(p, sample::kCalories), 13u);  // 12.5 kcal
    EXPECT_EQ(At(p, sample::kCaloriesPerHour), 430u);
    EXPECT_EQ(At(p, sample::kMets), 50u);
    EXPECT_EQ(At(p, sample::kWatts), 100u);
    EXPECT_EQ(At(p, sample::kMiles), 46u);
    EXPECT_EQ(At(p, sample::kHeartRate), 131u);
    EXPECT_EQ(At(p, sample::kAverageHeartRate), 123u);  // 122.5
    EXPECT_EQ(At(p, sample::kRpm), 44u);                // 300 rpm, low byte
    // The target goes in tenths, 25 as 250, while the measured watts above go in whole units.
    EXPECT_EQ(At(p, sample::kTargetWatts), 250u);
    const SYSTEMTIME liveStart = cloud::GetDate(p.data(), sample::kStart);
    EXPECT_EQ(liveStart.wYear, 2031);
    EXPECT_EQ(liveStart.wMonth, 3);
    EXPECT_EQ(liveStart.wSecond, 7);
    // The last two samples were taken without moving the phase time on from 26, where the loop
    // left it.
    EXPECT_EQ(At(live[27].payload, sample::kPhaseTime), 26u);

    // The finished workout: one more second, then the completion.
    workout._phaseTime = 30;
    wifi->SendWorkout(&users[2], &workout);
    ASSERT_TRUE(WaitFor(WIFI_REQ_WORKOUT_COMPLETE));
    EXPECT_EQ(StatusOf(WIFI_REQ_WORKOUT_COMPLETE), 0);
    // The 28 of the batch and one for the final second, which SendWorkout adds before the
    // completion.
    EXPECT_EQ(server.MessagesOf(0x80, 2).size(), 29u);
    std::vector<std::vector<uint8_t>> workouts = server.Workouts();
    ASSERT_EQ(workouts.size(), 1u);
    namespace done = cloud::workoutComplete;
    const std::vector<uint8_t>& c = workouts[0];
    ASSERT_EQ(c.size(), 99u);
    EXPECT_EQ(TextAt(c, cloud::workoutIdentity::kMachineId), server.MachineId());
    EXPECT_EQ(TextAt(c, cloud::workoutIdentity::kCloudUserId), cloudId);
    EXPECT_EQ(At(c, done::kProgramType), 7u);
    EXPECT_EQ(At(c, done::kWorkoutTime), 1800u);
    EXPECT_EQ(At(c, done::kWarmupTime), 120u);
    EXPECT_EQ(At(c, done::kCooldownTime), 180u);
    EXPECT_EQ(At(c, done::kCalories), 13u);
    EXPECT_EQ(At(c, done::kMiles), 46u);
    EXPECT_EQ(At(c, done::kAverageHeartRate), 123u);
    const SYSTEMTIME start = cloud::GetDate(c.data(), done::kStart);
    EXPECT_EQ(start.wYear, 2031);
    EXPECT_EQ(start.wMonth, 3);
    EXPECT_EQ(start.wDay, 4);
    EXPECT_EQ(start.wHour, 5);
    EXPECT_EQ(start.wMinute, 6);
    EXPECT_EQ(start.wSecond, 7);
}

// Spoils the reply to one request, the machine id, in ten ways and checks the status and the
// stored id each time. Afterwards it covers a server that is gone and comes back, and a time that
// is not valid.
TEST_F(CloudTest, BadRepliesGiveTheirStatusAndChangeNothing) {
    // Set before Ready starts the client. The case that never answers ends only when this time has
    // run out.
    totalTimeoutMs = 5000;  // the server that never answers
    Ready();
    const std::wstring stored = L"11111111-2222-3333-4444-555555555555";
    struct Case {
        const char* what;
        Fault fault;
        int status;
    };
    // Builds a fault for the machine id request, 0x81/2, that strikes once; the caller's function
    // sets the one thing that is wrong.
    auto fault = [](auto set) {
        Fault f;
        f.command = 0x81;
        f.subCommand = 2;
        f.times = 1;
        set(f);
        return f;
    };
    // 62 stands for an HTTP error, which includes a wrong content type and a reply as short as 9
    // bytes; 51 stands for no response. The full reply has 46 bytes. One of the wrong length or
    // sub-command is read as an error reply, and whatever is in byte 11 becomes the status: here
    // the letter 'f', 102.
    Case cases[] = {
        {"HTTP error", fault([](Fault& f) { f.httpStatus = 500; }), 62},
        {"content type with a parameter", fault([](Fault& f) { f.contentType = "application/octet-stream; charset=utf-8"; }), 62},
        {"9 bytes", fault([](Fault& f) { f.truncateTo = 9; }), 62},
        {"an error from the service", fault([](Fault& f) { f.errorStatus = 43; }), 43},
        {"one byte short", fault([](Fault& f) { f.truncateTo = 45; }), 'f'},  // byte 11 of the id
        {"another sub-command", fault([](Fault& f) { f.wrongSubCommand = 0; }), 'f'},
        {"closed without a reply", fault([](Fault& f) { f.close = true; }), 51},
        {"never answers", fault([](Fault& f) { f.stall = true; }), 51},
        {"longer than 4095 bytes (cut, still good)", fault([](Fault& f) { f.extraBytes = 6000; }), 0},
        {"an absurd length field (not looked at)", fault([](Fault& f) { f.lengthField = 0xFFFF; }), 0},
    };
    for (const Case& c : cases) {
        // Put back for every case, since a good reply replaces it. It differs from the server's
        // id, so both a change and the lack of one can be seen.
        _systemSettings.SetMachineId(stored);
        server.SetFault(c.fault);
        wifi->RequestMachineId();
        ASSERT_TRUE(WaitFor(WIFI_REQ_MACHINE_ID)) << c.what;
        EXPECT_EQ(StatusOf(WIFI_REQ_MACHINE_ID), c.status) << c.what;
        if (c.status != 0) EXPECT_EQ(_systemSettings.GetMachineId(), stored) << c.what;
        else EXPECT_EQ(_systemSettings.GetMachineId(), Utf8ToWide(server.MachineId())) << c.what;
    }

    // The server gone: no response; back: the client goes on.
    server.Stop();
    wifi->RequestMachineId();
    ASSERT_TRUE(WaitFor(WIFI_REQ_MACHINE_ID));
    EXPECT_EQ(StatusOf(WIFI_REQ_MACHINE_ID), 51);
    ASSERT_TRUE(server.Start());
    wifi->SyncClock();
    ASSERT_TRUE(WaitFor(WIFI_REQ_SYNC_CLOCK));
    EXPECT_EQ(StatusOf(WIFI_REQ_SYNC_CLOCK), 0);

    // A time the clock cannot take.
    server.SetTime(2031, 3, 4, 24, 0, 0);
    SYSTEMTIME before;
    GetLocalTime(&before);
    wifi->SyncClock();
    ASSERT_TRUE(WaitFor(WIFI_REQ_SYNC_CLOCK));
    EXPECT_EQ(StatusOf(WIFI_REQ_SYNC_CLOCK), 61);
    SYSTEMTIME after;
    GetLocalTime(&after);
    EXPECT_EQ(after.wYear, before.wYear);
    EXPECT_NE(after.wYear, 2031);
}

TEST_F(CloudTest, RepliesThatFailTheirOwnChecksChangeNothing) {
    server.AddAccount(Dana());
    Ready();
    // Makes a reply that is complete and well formed except for its first payload byte, so the
    // status must come from the client's own comparison of the console named in it. Login, sync
    // and register each have a status of their own for this: 65, 64 and 66.
    auto otherConsole = [](int subCommand) {
        Fault f;
        f.command = 0x83;
        f.subCommand = subCommand;
        f.times = 1;
        f.firstPayloadByte = 9;
        return f;
    };

    // Asset limits beyond what the model can do.
    const int maxMph = _systemSettings.GetMaxUserMPH();
    // Lowest and highest mph, kph and incline, in whole units, while the model's settings are in
    // tenths: 99 mph would be 990. The reply is refused as a whole, so the old maximum stays.
    const int limits[6] = {1, 99, 1, 99, 0, 99};
    server.SetAsset(_systemSettings.GetModel(), limits);
    users[1]._cloudLinked = true;
    wifi->SendAssetManagement(&users[1]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_ASSET_MANAGEMENT));
    EXPECT_EQ(StatusOf(WIFI_REQ_ASSET_MANAGEMENT), 63);
    EXPECT_EQ(_systemSettings.GetMaxUserMPH(), maxMph);

    // Replies that name another console.
    users[2]._xid = L"12345678901234";
    users[2]._pin = L"4321";
    server.SetFault(otherConsole(2));
    wifi->LoginUser(&users[2]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_LOGIN));
    EXPECT_EQ(StatusOf(WIFI_REQ_LOGIN), 65);
    // A login whose reply is refused marks the user as not logged in, just as a wrong PIN does.
    EXPECT_EQ(_systemSettings.GetLastUnLoginUser(), 2);
    server.SetFault(otherConsole(1));
    wifi->SyncUser(&users[2]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_SYNC_USER));
    EXPECT_EQ(StatusOf(WIFI_REQ_SYNC_USER), 64);
    users[1]._xid = L"";
    server.SetFault(otherConsole(3));
    wifi->RegisterUser(&users[1]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_REGISTER));
    EXPECT_EQ(StatusOf(WIFI_REQ_REGISTER), 66);
    CUser copy;
    CUsers::CopyUser(&users, 2, copy);
    EXPECT_EQ(copy._name, L"User B");
    EXPECT_EQ(copy._cloudUserId[0], 0);
    CUsers::CopyUser(&users, 1, copy);
    EXPECT_EQ(copy._cloudUserId[0], 0);
    // The list was checked above; this reads the record from the database, which must not have
    // changed either.
    EXPECT_EQ(CUser(2)._name, L"User B");
}

TEST_F(CloudTest, AShortLocationReplyIsAskedForAgainOnTheNextTick) {
    Fault f;
    f.command = 0x81;
    f.subCommand = 3;
    f.times = 1;
    f.truncateTo = 524;
    // Set before Online, because the location request goes out as soon as the link is up.
    server.SetFault(f);
    Online();
    ASSERT_TRUE(WaitFor(WIFI_REQ_LOCATION));
    EXPECT_EQ(StatusOf(WIFI_REQ_LOCATION), 'l');  // byte 11: the host name's first letter
    wifi->RequestMachineId();                     // refused: no location yet
    Ticks(1);
    ASSERT_TRUE(WaitFor(WIFI_REQ_LOCATION));
    EXPECT_EQ(StatusOf(WIFI_REQ_LOCATION), 0);
    // Checked before another tick: the set-up that follows a good location would itself send
    // 0x81/2. The refused request was dropped, not kept for later.
    EXPECT_EQ(server.MessagesOf(0x81, 2).size(), 0u);
    EXPECT_EQ(server.MessagesOf(0x81, 3).size(), 2u);
}

TEST_F(CloudTest, TlsNeedsTheRightHostAndAKnownCertificate) {
    server.SetLocation("127.0.0.1", -1, "/kora", true);  // the certificate names "localhost"
    // The certificate is handed in, so the host name is the only thing left that can fail.
    Online();
    ASSERT_TRUE(WaitFor(WIFI_REQ_LOCATION));
    ASSERT_EQ(StatusOf(WIFI_REQ_LOCATION), 0);
    Ticks(1);
    // The clock result comes after the machine id's in the set-up, so once it is here both are in
    // the list.
    ASSERT_TRUE(WaitFor(WIFI_REQ_SYNC_CLOCK));
    EXPECT_EQ(StatusOf(WIFI_REQ_MACHINE_ID), 51);
    EXPECT_EQ(StatusOf(WIFI_REQ_SYNC_CLOCK), 51);
    EXPECT_EQ(server.Messages().size(), 1u);  // the location request only
}

TEST_F(CloudTest, AnUnknownCertificateIsRefused) {
    // Leaves the server's certificate out. The location request still succeeds, because it goes
    // over plain HTTP.
    Online(false);
    ASSERT_TRUE(WaitFor(WIFI_REQ_LOCATION));
    Ticks(1);
    ASSERT_TRUE(WaitFor(WIFI_REQ_SYNC_CLOCK));
    EXPECT_EQ(StatusOf(WIFI_REQ_MACHINE_ID), 51);
    EXPECT_EQ(server.Messages().size(), 1u);
}

TEST_F(CloudTest, WithoutTlsAPinOrAccountNumberIsRefusedAsAnHttpErrorAndOverTlsLogsIn) {
    server.AddAccount(Dana());
    // The location reply now names the server's plain HTTP port, so every later request would go
    // out unencrypted.
    server.SetLocation("localhost", server.HttpPort(), "/kora", false);
    Ready();
    EXPECT_EQ(wifi->GetWifiEngineeringInfo(4), L"http://localhost/kora");
    EXPECT_EQ(StatusOf(WIFI_REQ_MACHINE_ID), 0);  // the rest of the protocol goes on
    EXPECT_EQ(server.MessagesOf(0x83, 1).size(), 0u);  // no sync of the four users
    users[2]._xid = L"12345678901234";
    users[2]._pin = L"4321";
    for (auto call : {&KVTWifiInterface::LoginUser, &KVTWifiInterface::RegisterUser, &KVTWifiInterface::CheckXid,
                      &KVTWifiInterface::ResetUserPasscode, &KVTWifiInterface::SyncUser})
        (wifi.get()->*call)(&users[2]);
    // The five requests were posted without waiting. Their results come in the same order, so the
    // last one's arrival means that the other four have been seen.
    ASSERT_TRUE(WaitFor(WIFI_REQ_SYNC_USER));
    // "HTTP response error", not "no response": the service was reachable.
    for (int request : {WIFI_REQ_LOGIN, WIFI_REQ_REGISTER, WIFI_REQ_CHECK_XID, WIFI_REQ_RESET_PASSCODE,
                        WIFI_REQ_SYNC_USER})
        EXPECT_EQ(StatusOf(request), 62) << request;
    EXPECT_EQ(_systemSettings.GetLastUnLoginUser(), 2);
    auto holds = [](const std::vector<uint8_t>& bytes, const std::string& text) {
        return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
    };
    // Goes through everything the server has received since the start, the set-up included. No
    // user request (0x83) may be there, and the raw payloads of the others may not contain the PIN
    // or the account number.
    for (const cloudtest::Received& m : server.Messages()) {
        EXPECT_NE(m.command, 0x83) << m.subCommand;
        EXPECT_FALSE(holds(m.payload, "4321")) << m.command << "/" << m.subCommand;
        EXPECT_FALSE(holds(m.payload, "12345678901234")) << m.command << "/" << m.subCommand;
    }

    // The service moved to HTTPS: the same user logs in.
    server.SetLocation("localhost", -1, "/kora", true);
    // Takes the link down to "no adapter", so that on the way back online the client asks for the
    // location again and learns of the HTTPS endpoint.
    wifi->UpdateZentaBox();
    PlatformClock_Settle(10000);
    ASSERT_EQ(wifi->GetWifiState(), KVTWifiInterface::WIFI_NO_ADAPTER);
    ASSERT_GT(TicksUntil(KVTWifiInterface::WIFI_ONLINE, 5), 0);
    ASSERT_TRUE(WaitFor(WIFI_REQ_LOCATION));
    EXPECT_EQ(wifi->GetWifiEngineeringInfo(4), L"https://localhost/kora");
    Ticks(1);
    ASSERT_TRUE(WaitFor(WIFI_REQ_SYNC_CLOCK));
    // The set-up's user syncs follow the clock result; they are left to finish before the login is
    // posted.
    WaitForQuiet();
    LogInDana(2);
    EXPECT_EQ(_systemSettings.GetLastLoginUser(), 2);
}

TEST_F(CloudTest, TheServiceTellsAWrongPinFromAnUnknownAccount) {
    server.AddAccount(Dana());
    Ready();
    struct Case {
        const wchar_t* xid;
        const wchar_t* pin;
        int status;
    } cases[] = {
        {L"12345678901234", L"0000", 53},  // "Invalid Passcode"
        {L"99999999990000", L"4321", 45},  // "User not found"
        {L"12345678901234", L"4321", 0},
    };
    // The same slot is used for all three cases, so the last one also shows that two failures do
    // not keep the user from logging in.
    for (const Case& c : cases) {
        users[2]._xid = c.xid;
        users[2]._pin = c.pin;
        wifi->SyncUser(&users[2]);
        ASSERT_TRUE(WaitFor(WIFI_REQ_SYNC_USER));
        EXPECT_EQ(StatusOf(WIFI_REQ_SYNC_USER), c.status) << "sync " << c.status;
        wifi->LoginUser(&users[2]);
        ASSERT_TRUE(WaitFor(WIFI_REQ_LOGIN));
        EXPECT_EQ(StatusOf(WIFI_REQ_LOGIN), c.status) << "login " << c.status;
    }
}

TEST_F(CloudTest, RequestsNameNoAcceptTypes) {
    Ready();  // over HTTP to the location service, then over HTTPS
    std::vector<std::string> heads = server.Heads();
    // The first request goes to the location service over HTTP; with more than two, the HTTPS side
    // is covered as well.
    ASSERT_GT(heads.size(), 2u);
    for (std::string head : heads) {
        // Header names are not case-sensitive, so the text is compared in lower case. The cast is
        // needed because tolower is undefined for negative char values.
        for (char& c : head) c = (char)std::tolower((unsigned char)c);
        // The leading line break ties the match to the start of a header line, and the colon keeps
        // names such as "accept-encoding" from matching.
        EXPECT_EQ(head.find("\r\naccept:"), std::string::npos) << head;
        EXPECT_NE(head.find("\r\ncontent-type: application/octet-stream"), std::string::npos) << head;
    }
}

}  // namespace
TEST_F(CloudTest, AnUnlinkActsOnTheUserItWasSentForNotOnOneLoggedInMeanwhile) {
    Ready();
    server.AddAccount(Dana());
    EXPECT_EQ(wifi->LastUnlinkSlot(), -1);
    LogInDana(3);
    ASSERT_EQ(_systemSettings.GetLastLoginUser(), 3);
    // User 2 has not logged in; user 3 is the current one. The client must work with the user
    // carried by the request and leave the login of user 3 alone.
    wifi->UnlinkUser(&users[2]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_UNLINK_USER));
    EXPECT_EQ(StatusOf(WIFI_REQ_UNLINK_USER), 0);
    EXPECT_EQ(wifi->LastUnlinkSlot(), 2);
    EXPECT_EQ(_systemSettings.GetLastLoginUser(), 3);
    // Unlinking the user who logged in last forgets the login.
    wifi->UnlinkUser(&users[3]);
    ASSERT_TRUE(WaitFor(WIFI_REQ_UNLINK_USER));
    EXPECT_EQ(wifi->LastUnlinkSlot(), 3);
    // This time the request's user and the last login are the same slot, so the login goes back to
    // 0, no user.
    EXPECT_EQ(_systemSettings.GetLastLoginUser(), 0);
}

}  // namespace wifitest
