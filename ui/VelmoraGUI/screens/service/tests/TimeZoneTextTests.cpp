// The zone texts: offsets of every sign and fraction, the current language's
// name, and a stored number out of range.
#include "screens/service/TimeZoneSelector.h"

#include "settings/SystemSettings.h"

#include "core/Debug.h"

#include <gtest/gtest.h>

namespace {

struct ZoneTextCase {
    int zone;
    const wchar_t* prefix;
};

class TimeZoneTextTest : public ::testing::TestWithParam<ZoneTextCase> {
protected:
    TimeZoneTextTest() { PlatformDebug_BeginCapture(); }
    ~TimeZoneTextTest() override {
        _systemSettings.SetLanguage((tagLANGUAGE)0);
        _systemSettings.SetTimeZoneNumber(7);
        PlatformDebug_EndCapture();
    }
};

TEST_P(TimeZoneTextTest, ThePrefixIsFollowedDirectlyByTheName) {
    const ZoneTextCase& c = GetParam();
    const TimeZoneEntry& entry = g_timeZones[(size_t)c.zone];
    EXPECT_EQ(FormatTimeZoneEntry(entry), std::wstring(c.prefix) + entry.names[0]);
}

INSTANTIATE_TEST_SUITE_P(TimeZoneOffsets, TimeZoneTextTest,
                         ::testing::Values(ZoneTextCase{48, L"(UTC+05:45)"}, ZoneTextCase{17, L"(UTC-03:30)"},
                                           ZoneTextCase{24, L"(UTC)"}, ZoneTextCase{7, L"(UTC-06:00)"},
                                           ZoneTextCase{0, L"(UTC-11:00)"}, ZoneTextCase{73, L"(UTC+13:00)"},
                                           ZoneTextCase{52, L"(UTC+06:30)"}));

TEST_F(TimeZoneTextTest, TheNameIsTheCurrentLanguagesAndAStoredNumberOutOfRangeIsStoredAsZero) {
    EXPECT_EQ(ConcatText(L"(UTC)", L"Azores"), L"(UTC)Azores");
    EXPECT_EQ(ConcatText(nullptr, L"x"), L"x");
    _systemSettings.SetLanguage((tagLANGUAGE)7);
    EXPECT_EQ(FormatTimeZoneEntry(g_timeZones[24]), std::wstring(L"(UTC)") + g_timeZones[24].names[7]);
    _systemSettings.SetTimeZoneNumber(7);
    EXPECT_EQ(GetTimeZoneText(), FormatTimeZoneEntry(g_timeZones[7]));
    // The settings store numbers from 74 as 0 themselves; a row written
    // behind their back reads as 0 and is stored as 0.
    for (int stored : {80, -3}) {
        _systemSettings.UpdateConfig(L"ZoneNumber", stored);
        EXPECT_EQ(GetTimeZoneText(), FormatTimeZoneEntry(g_timeZones[0])) << stored;
        EXPECT_EQ(_systemSettings.GetTimeZoneNumber(), 0) << stored;
    }
}

}  // namespace
