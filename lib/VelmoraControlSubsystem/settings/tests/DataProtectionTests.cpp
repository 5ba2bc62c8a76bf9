// Protected secrets under the device key.
#include "settings/DataProtection.h"
#include "testsupport/SettingsFixture.h"

#include <sys/stat.h>

using namespace settingstest;

namespace {

// Seals secrets with a key held in the device root and checks that they open again only unchanged
// and under that same key. Protect makes the key file on first use, and its output is handed to
// Unprotect, where both the result and the output string are checked. Text that was never sealed
// passes through as it is, without a key. The failures must return false, and where the output is
// checked it must be empty.
class DataProtectionTest : public SettingsTest {};

TEST_F(DataProtectionTest, RoundTripUnderAKeyMadeOnFirstUse) {
    EXPECT_FALSE(root.HostFileExists(".system/device.key"));
    std::wstring sealed, plain;
    ASSERT_TRUE(CDataProtection::Protect(L"1234 \u00e9\U0001F511", sealed));
    EXPECT_TRUE(CDataProtection::IsProtected(sealed));
    EXPECT_EQ(sealed.find(L"1234"), std::wstring::npos);
    struct stat st;
    ASSERT_EQ(stat(root.HostPath(".system/device.key").c_str(), &st), 0);
    // The mask keeps only the permission bits; 0600 lets the owner alone read or write the key.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    EXPECT_TRUE(CDataProtection::Unprotect(sealed, plain));
    EXPECT_EQ(plain, L"1234 \u00e9\U0001F511");

    std::wstring again;
    CDataProtection::Protect(L"1234 \u00e9\U0001F511", again);
    EXPECT_NE(again, sealed);  // a fresh nonce each time
    std::wstring empty;
    ASSERT_TRUE(CDataProtection::Protect(L"", empty));
    EXPECT_TRUE(CDataProtection::Unprotect(empty, plain));
    EXPECT_EQ(plain, L"");
}

TEST_F(DataProtectionTest, ValuesFromAnotherDeviceOrDamagedDoNotOpen) {
    std::wstring sealed, plain;
    ASSERT_TRUE(CDataProtection::Protect(L"9573", sealed));
    std::wstring flipped = sealed;
    // Picks a letter that is sure to differ, A becoming B and everything else becoming A, so the
    // text changes while its length and prefix stay.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == L'A' ? L'B' : L'A';
    DebugCapture debug;
    EXPECT_FALSE(CDataProtection::Unprotect(flipped, plain));
    EXPECT_EQ(plain, L"");
    EXPECT_FALSE(CDataProtection::Unprotect(L"$dp1$", plain));
    EXPECT_FALSE(CDataProtection::Unprotect(L"$dp1$***", plain));
    EXPECT_TRUE(debug.Has(L"DataProtection"));

    testsupport::TempDeviceRoot other;  // another device, another key
    // The sealed text is the untouched one here, so only the change of key can make it fail.
    EXPECT_FALSE(CDataProtection::Unprotect(sealed, plain));
    EXPECT_EQ(plain, L"");
}

TEST_F(DataProtectionTest, PlainValuesReadUnchanged) {
    std::wstring plain;
    EXPECT_TRUE(CDataProtection::Unprotect(L"0420", plain));
    EXPECT_EQ(plain, L"0420");
    EXPECT_FALSE(root.HostFileExists(".system/device.key"));  // no key needed for them
}

TEST_F(DataProtectionTest, ADamagedDeviceKeyIsNeitherUsedNorReplaced) {
    // Five bytes where a key has 32. A new key written over it would leave everything sealed under
    // the old one unreadable, so Protect has to fail instead.
    root.WriteHostFile(".system/device.key", "short");
    std::wstring sealed;
    DebugCapture debug;
    EXPECT_FALSE(CDataProtection::Protect(L"x", sealed));
    EXPECT_EQ(sealed, L"");
    EXPECT_TRUE(debug.Has(L"device key"));
    EXPECT_EQ(root.ReadHostFile(".system/device.key"), "short");
}

}  // namespace
