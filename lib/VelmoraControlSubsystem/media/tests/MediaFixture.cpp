/*
 * Prepares databases and settings for the media controller tests and moves their manual clock.
 */
#include "MediaFixture.h"

#include "DatabaseBuilder.h"
#include "core/TestClock.h"
#include "settings/SystemSettings.h"

namespace mediatest {

void FreshSettings() {
    std::string log, error;
    // A failed build leaves this function at once, so the settings are not read without databases.
    ASSERT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
    _systemSettings = CSystemSettings();
    _systemSettings.Init();
}

void Settle() { ASSERT_TRUE(PlatformClock_Settle(kSettleMs)); }

void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
        PlatformClock_Advance(1000);
        Settle();
    }
}

}  // namespace mediatest
