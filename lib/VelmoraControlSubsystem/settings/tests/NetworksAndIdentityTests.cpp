// Preferred networks, the serial number and the time zone.
#include "settings/DataProtection.h"
#include "settings/ModelTables.h"
#include "testsupport/SettingsFixture.h"

using namespace settingstest;

namespace {

// Checks what identifies the console and connects it: the saved wireless networks with their
// sealed keys, the serial number, the time zone and the location service's address. Values go in
// through the setters, and the tests then read them back from the same object, from a freshly
// loaded one, or straight from the table to see the stored form. A few rows are written by SQL
// instead, to stand for values the setters would not store. The time zone table is checked on its
// own, because looking up a zone by name depends on how its entries are arranged.
class NetworksTest : public SettingsTest {
protected:
    void SetUp() override { MakeEmptyConfig(); }
    // Fills every field with a value of its own, so a field lost in storage shows. Order is 1
    // unless given, which makes the 0 stored for a new network visible.
    static PreferredNetwork Net(const wchar_t* ssid, const wchar_t* key, int order = 1) {
        PreferredNetwork n;
        n.SSID = ssid;
        n.Key = key;
        n.Hidden = true;
        n.Auth = 4;
        n.Enc = 6;
        n.Eap = 13;
        n.Order = order;
        return n;
    }
    // Lists the orders by storage position and not sorted, so a test sees which network holds the
    // 0 that is tried first.
    std::vector<int> Orders(CSystemSettings& s) {
        std::vector<int> orders;
        for (int i = 0; i < s.GetNumPreferredNetworks(); ++i) orders.push_back(s.GetPreferredNetwork(i).Order);
        return orders;
    }
};

TEST_F(NetworksTest, AddingNewAndKnownNetworks) {
    CSystemSettings s = Loaded();
    PreferredNetwork home = Net(L"Home", L"secret one", 1);
    // The result is -1 for a network not known yet and otherwise the position of the known one, as
    // the second call for the same SSID shows with 0.
    EXPECT_EQ(s.AddPreferredNetwork(home), -1);
    EXPECT_EQ(s.GetNumPreferredNetworks(), 1);
    PreferredNetwork stored = s.GetPreferredNetwork(0);
    EXPECT_EQ(stored.SSID, L"Home");
    EXPECT_EQ(stored.Key, L"secret one");
    EXPECT_TRUE(stored.Hidden);
    EXPECT_EQ(stored.Auth, 4);
    EXPECT_EQ(stored.Enc, 6);
    EXPECT_EQ(stored.Eap, 13);
    EXPECT_EQ(stored.Order, 0);  // a new network is stored to be tried first

    PreferredNetwork again = Net(L"Home", L"changed", 1);
    again.Hidden = false;
    EXPECT_EQ(s.AddPreferredNetwork(again), 0);
    EXPECT_EQ(s.GetNumPreferredNetworks(), 1);
    EXPECT_EQ(s.GetPreferredNetwork(0).Key, L"changed");
    // A known network is overwritten with the record passed in, Order included, so unlike a new
    // one it is not moved to the front.
    EXPECT_EQ(s.GetPreferredNetwork(0).Order, 1);
    EXPECT_FALSE(s.GetPreferredNetwork(0).Hidden);

    PreferredNetwork otherCase = Net(L"HOME", L"k");
    EXPECT_EQ(s.AddPreferredNetwork(otherCase), -1);  // SSIDs that differ in case are two networks
    EXPECT_EQ(s.GetNumPreferredNetworks(), 2);
    // The key is spelled this way in the table, and the count is found only under this exact name.
    EXPECT_EQ(Row("NumPreferredNetwors"), "2|NULL|NULL|NULL|NULL");

    // A number never stored reads as a record of defaults.
    PreferredNetwork none = s.GetPreferredNetwork(7);
    EXPECT_EQ(none.SSID, L"");
    EXPECT_EQ(none.Key, L"");
    EXPECT_FALSE(none.Hidden);
}

TEST_F(NetworksTest, Ordering) {
    CSystemSettings s = Loaded();
    PreferredNetwork a = Net(L"A", L"ka"), b = Net(L"B", L"kb"), c = Net(L"C", L"kc");
    s.AddPreferredNetwork(a);
    s.AddPreferredNetwork(b);
    // The network is new, so -1 is passed on, and ordering takes that to mean the last one added.
    // The chosen network gets 0 and all the others 1; there is no finer ranking.
    s.OrderPreferredNetwork(s.AddPreferredNetwork(c));
    EXPECT_EQ(Orders(s), (std::vector<int>{1, 1, 0}));
    s.OrderPreferredNetwork(1);
    EXPECT_EQ(Orders(s), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(s.GetPreferredNetwork(2).Key, L"kc");  // keys survive being stored again
    // A newly loaded object reads from the table, so the keys were also sealed and stored
    // correctly when the order changed.
    EXPECT_EQ(Loaded().GetPreferredNetwork(1).Key, L"kb");
}

TEST_F(NetworksTest, ClearKeepsTheRowsButNotTheCount) {
    CSystemSettings s = Loaded();
    PreferredNetwork a = Net(L"A", L"ka");
    s.AddPreferredNetwork(a);
    s.ClearPreferredNetworks();
    EXPECT_EQ(s.GetNumPreferredNetworks(), 0);
    // Clearing only resets the count, so the old record can still be read by its position. Callers
    // have to go by the count to know which records are valid.
    EXPECT_EQ(s.GetPreferredNetwork(0).SSID, L"A");
    PreferredNetwork b = Net(L"B", L"kb");
    // The new network takes position 0 and overwrites the old record there.
    EXPECT_EQ(s.AddPreferredNetwork(b), -1);
    EXPECT_EQ(s.GetPreferredNetwork(0).SSID, L"B");
}

TEST_F(NetworksTest, KeysNeverReachTheFileInPlainText) {
    const std::wstring key = L"correct horse battery staple";
    {
        CSystemSettings s = Loaded();
        PreferredNetwork n = Net(L"Cafe", key.c_str());
        s.AddPreferredNetwork(n);
        // Ordering stores the records again, which gives the key a second chance to be written in
        // plain text.
        s.OrderPreferredNetwork(-1);
    }
    // The journal or write-ahead log can hold rows that are not in the main file, so their bytes
    // are searched as well.
    std::string file = root.ReadHostFile(kConfigRelative);
    for (const char* journal : {"-journal", "-wal"})
        if (root.HostFileExists(std::string(kConfigRelative) + journal))
            file += root.ReadHostFile(std::string(kConfigRelative) + journal);
    EXPECT_EQ(file.find("horse battery"), std::string::npos);
    std::u16string utf16 = u"horse battery";
    // SQLite can also keep text as UTF-16, where each of these characters takes two bytes and the
    // first search would miss it.
    EXPECT_EQ(file.find(std::string((const char*)utf16.data(), utf16.size() * 2)), std::string::npos);
    EXPECT_EQ(QueryText(ConfigPath(), "SELECT substr(str_val, 1, 5) FROM system_config WHERE name='PreferredNetworkKey0'"),
              "$dp1$");
    EXPECT_EQ(Loaded().GetPreferredNetwork(0).Key, key);
}

TEST_F(NetworksTest, OldPlainKeysReadAsTheyAreAndDamagedOnesAsEmpty) {
    // Written by SQL because AddPreferredNetwork would seal the keys: one is plain text, the other
    // has the prefix of a sealed value but a body that does not open.
    RunSql(ConfigPath(),
           "INSERT INTO system_config (name, int_val) VALUES ('NumPreferredNetwors', 2);"
           "INSERT INTO system_config (name, str_val) VALUES ('PreferredNetworkSSID0', 'Old');"
           "INSERT INTO system_config (name, str_val) VALUES ('PreferredNetworkKey0', 'plain key');"
           "INSERT INTO system_config (name, str_val) VALUES ('PreferredNetworkSSID1', 'Bad');"
           "INSERT INTO system_config (name, str_val) VALUES ('PreferredNetworkKey1', '$dp1$AAAAbroken');");
    // Capturing starts before loading, so the message is caught whether it comes while loading or
    // on reading the key.
    DebugCapture debug;
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.GetPreferredNetwork(0).Key, L"plain key");
    EXPECT_EQ(s.GetPreferredNetwork(1).Key, L"");
    EXPECT_EQ(s.GetPreferredNetwork(1).SSID, L"Bad");
    EXPECT_TRUE(debug.Has(L"damaged")) << debug.Text();
    // The stored value is left as it was.
    EXPECT_EQ(Row("PreferredNetworkKey1"), "NULL|NULL|NULL|$dp1$AAAAbroken|NULL");
}

TEST_F(NetworksTest, SerialNumber) {
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.GetSerialNumber(), L"000000000000000");
    s.SetSerialNumber(L"000071234500012");
    // The fifteen digits are stored as three numbers of five digits each: 00007, 12345 and 00012
    // become 7, 12345 and 12. Reading has to pad each part with zeros to five digits again.
    EXPECT_EQ(Row("SerialNumber1"), "7|NULL|NULL|NULL|NULL");
    EXPECT_EQ(Row("SerialNumber2"), "12345|NULL|NULL|NULL|NULL");
    EXPECT_EQ(Row("SerialNumber3"), "12|NULL|NULL|NULL|NULL");
    EXPECT_EQ(s.GetSerialNumber(), L"000071234500012");

    DebugCapture debug;
    // Empty, too short, one digit too long, and the right length with a letter in it. Each must
    // leave the stored number alone.
    for (const wchar_t* bad : {L"", L"12345", L"0000712345000123", L"00007123450001x"}) s.SetSerialNumber(bad);
    EXPECT_EQ(s.GetSerialNumber(), L"000071234500012");
    EXPECT_TRUE(debug.Has(L"not 15 digits"));
}

TEST_F(NetworksTest, TimeZoneByNumber) {
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.GetTimeZoneNumber(), 7);
    // The last number is 73; one beyond it, like a negative one further down, is stored as 0 and
    // not as the nearest valid number.
    s.SetTimeZoneNumber(80);
    EXPECT_EQ(s.GetTimeZoneNumber(), 0);
    EXPECT_EQ(s.GetTimeZone(), L"Pacific/Samoa");
    s.SetTimeZoneNumber(9);
    EXPECT_EQ(Row("ZoneNumber"), "9|NULL|NULL|NULL|NULL");
    // Setting the number stores the matching name too, so the two rows agree.
    EXPECT_EQ(Row("TimeZone"), "NULL|NULL|NULL|America/Chicago|NULL");
    s.SetTimeZoneNumber(-3);
    EXPECT_EQ(s.GetTimeZoneNumber(), 0);
}

TEST_F(NetworksTest, TimeZoneByName) {
    CSystemSettings s = Loaded();
    // Several numbers share the name America/Chicago. The stored 9 already has that name and is
    // kept; from 3, which has another, the first number with the name is taken, which is 7.
    s.UpdateConfig(L"ZoneNumber", 9);
    s.SetTimeZone(L"America/Chicago");
    EXPECT_EQ(s.GetTimeZoneNumber(), 9);
    s.UpdateConfig(L"ZoneNumber", 3);
    s.SetTimeZone(L"America/Chicago");
    EXPECT_EQ(s.GetTimeZoneNumber(), 7);
    s.SetTimeZone(L"Asia/Seoul");
    EXPECT_EQ(s.GetTimeZoneNumber(), 60);
    EXPECT_EQ(s.GetTimeZone(), L"Asia/Seoul");
    // An unknown name is not stored but replaced by the default zone, America/Chicago with number
    // 7.
    s.SetTimeZone(L"Mars/Olympus");
    EXPECT_EQ(s.GetTimeZone(), L"America/Chicago");
    EXPECT_EQ(s.GetTimeZoneNumber(), 7);
    s.SetTimeZone(L"america/chicago");  // names match exactly
    EXPECT_EQ(s.GetTimeZone(), L"America/Chicago");
}

TEST(TimeZoneTable, SeventyFourNamesWithEqualNamesTogether) {
    const std::pair<int, const wchar_t*> spots[] = {{0, L"Pacific/Samoa"},  {6, L"US/Mountain"},
                                                    {13, L"America/Indiana/Indianapolis"},
                                                    {36, L"Europe/Bucharest"}, {48, L"Asia/Katmandu"},
                                                    {69, L"Australia/Sydney"}, {73, L"Pacific/Apia"}};
    for (const auto& [number, name] : spots) EXPECT_STREQ(g_timeZoneNames[number], name) << number;
    // Starts at 1 for the group that entry 0 opens. Each change of name opens another, and the
    // inner loop then makes sure that the new name did not occur earlier, which would split a
    // group in two. It stops before the direct neighbour, as that one was just compared.
    int groups = 1;
    for (int i = 1; i < kTimeZoneCount; ++i) {
        ASSERT_NE(g_timeZoneNames[i], nullptr);
        if (wcscmp(g_timeZoneNames[i], g_timeZoneNames[i - 1]) != 0) {
            ++groups;
            for (int j = 0; j < i - 1; ++j) EXPECT_STRNE(g_timeZoneNames[j], g_timeZoneNames[i]) << i;
        }
    }
    // So the 74 entries hold 32 different names.
    EXPECT_EQ(groups, 32);
}

}  // namespace

namespace {

TEST_F(NetworksTest, LocationServiceHostFollowsZentaBoxAndPortDefaultsTo80) {
    CSystemSettings s = Loaded();
    EXPECT_EQ(s.GetLocationHost(0), L"location.kora.invalid");
    EXPECT_EQ(s.GetLocationHost(1), L"location-qa.kora.invalid");
    EXPECT_EQ(s.GetLocationHost(2), L"location-staging.kora.invalid");
    // A number without a host of its own falls back to the host of number 0.
    EXPECT_EQ(s.GetLocationHost(7), L"location.kora.invalid");
    EXPECT_EQ(s.GetLocationPort(), 80);
    s.SetLocationHost(2, L"127.0.0.1");
    s.SetLocationPort(8080);
    // A second object shows that the host and port were stored, and that changing host 2 left host
    // 0 at its default.
    CSystemSettings again = Loaded();
    EXPECT_EQ(again.GetLocationHost(2), L"127.0.0.1");
    EXPECT_EQ(again.GetLocationHost(0), L"location.kora.invalid");
    EXPECT_EQ(again.GetLocationPort(), 8080);
    EXPECT_EQ(Row("KoraLocationHostStaging"), "NULL|NULL|NULL|127.0.0.1|NULL");
}

}  // namespace
