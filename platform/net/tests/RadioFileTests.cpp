// The radio file and its control lines.
#include "RadioFile.h"
#include "TestSupport.h"
#include "net/Radio.h"

#include <gtest/gtest.h>

using namespace plat::net;

namespace {

// Feeds radio file text to ParseRadio, and control lines to ApplyRadioControl and
// PlatformNet_RadioControl, then checks networks, adapter and messages. The parser tests work on
// strings alone; the control test needs a device root, because its edits go into .system/radio and
// each step builds on the ones before. Throughout, a bad line costs only itself: it is reported
// with its line number and the good lines around it still count.
TEST(RadioFile, TheDocumentedExampleParsesAndWritesBackTheSame) {
    const char* text =
        "VelmoraRadio 1\n"
        "# a comment\n"
        "adapter WLAN1\n"
        "network \"Home\" rssi=-55 security=wpa2 pass=\"correct horse\"\n"
        "network \"Attic\" hidden rssi=-72 security=wpa pass=\"battery staple\"\n"
        "network \"Cafe\" rssi=-81 security=open\n"
        "network \"Old\" rssi=-60 security=wep pass=\"abcde\"\n"
        "network \"Q\\\"\\\\\\x01\" rssi=-1\n";
    std::vector<std::string> errors;
    RadioConfig config = ParseRadio(text, &errors);
    // The streamed errors[0] is evaluated only when the check fails, that is when the vector has
    // an element, so an empty vector is not indexed.
    EXPECT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(config.networks.size(), 5u);
    EXPECT_TRUE(config.hasAdapter);
    EXPECT_EQ(config.networks[0].pass, "correct horse");
    EXPECT_EQ(config.networks[0].security, Security::Wpa2);
    EXPECT_TRUE(config.networks[1].hidden);
    EXPECT_EQ(config.networks[2].rssi, -81);
    EXPECT_EQ(config.networks[3].security, Security::Wep);
    // The text is escaped twice. The file itself holds Q\"\\\x01 between the quotes, and the
    // parser turns that into four bytes: Q, a quote, a backslash and the byte 1.
    EXPECT_EQ(config.networks[4].ssid, std::string("Q\"\\\x01"));
    EXPECT_EQ(config.networks[4].security, Security::Open);

    RadioConfig again = ParseRadio(FormatRadio(config), &errors);
    EXPECT_TRUE(errors.empty());
    // The two formatted texts are compared with each other and not with the input, so the comment
    // line and the original spacing need not survive.
    EXPECT_EQ(FormatRadio(again), FormatRadio(config));
}

TEST(RadioFile, BadLinesAreSkippedAndNamed) {
    // Each line breaks one rule and is placed second, after a good network. The long SSID, for
    // example, has 34 bytes, two more than allowed. The reason is only a piece of the expected
    // message, so the wording around it may change.
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"network Home rssi=-50", "quoted"},
        {"network \"\" rssi=-50", "1 to 32 bytes"},
        {"network \"0123456789012345678901234567890123\"", "1 to 32 bytes"},
        {"network \"A\" rssi=5", "-100 to 0"},
        {"network \"A\" rssi=loud", "bad rssi"},
        {"network \"A\" security=wpa3 pass=\"12345678\"", "unknown security"},
        {"network \"A\" security=wpa2 pass=\"short\"", "8 to 63"},
        {"network \"A\" security=wep pass=\"1234\"", "5 or 13"},
        {"network \"A\" pass=\"12345678\"", "open network"},
        {"network \"A\" colour=red", "unknown option"},
        {"network \"A\" pass=\"unterminated", "unterminated"},
        {"adapter wl an", "adapter name"},
        {"accesspoint \"A\"", "unknown line"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        RadioConfig config = ParseRadio(std::string("network \"Good\"\n") + c.line + "\n", &errors);
        // The one network left is "Good": the faulty line adds nothing, not even a network with
        // the bad option left out.
        EXPECT_EQ(config.networks.size(), 1u) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_NE(errors[0].find("line 2: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << c.line << " -> " << errors[0];
    }
    // Only "adapter none" takes the adapter away; a file without an adapter line, even an empty
    // one, has WLAN1.
    EXPECT_FALSE(ParseRadio("adapter none\n").hasAdapter);
    EXPECT_EQ(ParseRadio("").adapterName, "WLAN1");
}

TEST(RadioFile, VersionLinesOtherThanOneAreReported) {
    // Blanks or tabs around the words and a trailing carriage return are accepted. "1 beta" and
    // "1.1" are reported, so the whole rest of the line has to be 1 and not merely start with it.
    struct Case {
        const char* line;
        bool reported;
    } cases[] = {
        {"VelmoraRadio 1", false}, {"  VelmoraRadio\t1 \r", false}, {"VelmoraRadio 2", true},
        {"VelmoraRadio", true},    {"VelmoraRadio 1 beta", true},   {"VelmoraRadio 1.1", true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        RadioConfig config = ParseRadio(std::string(c.line) + "\nnetwork \"Good\"\n", &errors);
        EXPECT_EQ(config.networks.size(), 1u) << c.line;  // read as version 1 all the same
        ASSERT_EQ(errors.size(), c.reported ? 1u : 0u) << c.line;
        if (c.reported) {
            EXPECT_EQ(errors[0].find("line 1: unknown version"), 0u) << errors[0];
        }
    }
}

// A radio file past its limits: the first networks, the text up to its last
// whole line within the size limit, and the first reasons are kept.
TEST(RadioFile, SizeNetworksAndReasonsHaveLimits) {
    std::string many;
    for (int i = 0; i < 300; ++i) many += "network \"N" + std::to_string(i) + "\"\n";
    std::vector<std::string> errors;
    RadioConfig config = ParseRadio(many + "adapter Wifi0\n", &errors);
    ASSERT_EQ(config.networks.size(), kMaxRadioNetworks);
    EXPECT_EQ(config.networks.back().ssid, "N255");
    EXPECT_EQ(config.adapterName, "Wifi0");  // other lines are still read
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "line 257: more than 256 access points: this and the later network lines are not read");

    // The size limit falls inside "adapter none": that line and all after it are not read.
    std::string big = "network \"First\"\n";
    while (big.size() < kMaxRadioFileBytes - 200) big += "# " + std::string(97, 'c') + "\n";
    // Tops the text up to exactly five bytes below the limit. The filler lines are 100 bytes long,
    // so the loop ends 101 to 200 bytes below it; the '#' and the newline account for the 2
    // subtracted here.
    big += "#" + std::string(kMaxRadioFileBytes - 5 - big.size() - 2, 'c') + "\n";
    ASSERT_EQ(big.size(), kMaxRadioFileBytes - 5);
    // Only "adapt" fits below the limit. If that piece were parsed it would give a second error as
    // an unknown line, so the single error expected below shows that the cut line is dropped
    // whole.
    big += "adapter none\nnetwork \"Late\"\n";
    errors.clear();
    config = ParseRadio(big, &errors);
    EXPECT_TRUE(config.hasAdapter);
    ASSERT_EQ(config.networks.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("larger than 262144 bytes: what follows line "), std::string::npos) << errors[0];

    std::string bad;
    // Of 100 bad lines the first 32 get a reason of their own. One closing entry counts the other
    // 68, hence kMaxRadioErrors + 1 entries.
    for (int i = 0; i < 100; ++i) bad += "junk\n";
    errors.clear();
    ParseRadio(bad, &errors);
    ASSERT_EQ(errors.size(), kMaxRadioErrors + 1);
    EXPECT_EQ(errors[kMaxRadioErrors - 1], "line 32: unknown line");
    EXPECT_EQ(errors.back(), "68 more lines not read");

    // Starts as true so that the false checked below must have been written by the call. The file
    // parsed from `many` is already at 256 networks, so one more is refused.
    bool changed = true;
    EXPECT_EQ(ApplyRadioControl(config = ParseRadio(many), "add Extra", changed), "error at most 256 access points");
    EXPECT_FALSE(changed);
}

TEST(RadioControl, LinesEditTheFileAndListWithoutPassPhrases) {
    testsupport::TempDeviceRoot root;
    // The steps run in order on one file. "Home%20Net" is added twice and gives two access points;
    // "rssi" changes both, so the list shows -66 twice although the second came with -70. Attic
    // was added without rssi and shows -60. The refused lines leave no trace, so the count is 3,
    // and "remove" takes both Home entries, leaving 1. An empty line answers as "list" does.
    struct Step {
        const char* line;
        const char* reply;  // prefix
    } steps[] = {
        {"add Home%20Net rssi=-55 security=wpa2 pass=correct%20horse", "ok"},
        {"add Attic hidden security=wep pass=abcde", "ok"},
        {"add Home%20Net rssi=-70 security=wpa2 pass=correct%20horse", "ok"},  // a second access point
        {"rssi Home%20Net -66", "ok"},
        {"add Bad security=wpa2 pass=short", "error a WPA pass phrase"},
        {"add Bad%2", "error"},
        {"rssi Nowhere -50", "error no network"},
        {"rssi Attic -101", "error rssi"},
        {"adapter bogus name", "error usage"},
        {"fly", "error usage"},
        {"list", "ok adapter=WLAN1 networks=3 | Home%20Net rssi=-66 security=wpa2 | Attic hidden rssi=-60 "
                 "security=wep | Home%20Net rssi=-66 security=wpa2"},
        {"remove Home%20Net", "ok"},
        {"adapter off", "ok"},
        {"", "ok adapter=none networks=1 | Attic hidden"},
        {"adapter Wifi_0", "ok"},
        {"clear", "ok"},
        {"list", "ok adapter=Wifi_0 networks=0"},
    };
    for (const Step& s : steps) {
        std::string reply = PlatformNet_RadioControl(s.line);
        // Only the start of the reply is compared, so a step can name as much of the reply as
        // matters to it.
        EXPECT_EQ(reply.substr(0, std::string(s.reply).size()), s.reply) << s.line << " -> " << reply;
        EXPECT_EQ(reply.find("horse"), std::string::npos);
        EXPECT_EQ(reply.find("abcde"), std::string::npos);
    }
    // "clear" drops the networks but keeps the adapter name chosen just before it.
    EXPECT_EQ(root.ReadHostFile(".system/radio"), "VelmoraRadio 1\nadapter Wifi_0\n");
}

}  // namespace
