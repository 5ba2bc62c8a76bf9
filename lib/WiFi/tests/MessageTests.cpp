// Cloud message framing, the CRC, the status table and the reply checks,
// against byte vectors written out by hand.
#include "CloudMessage.h"
#include "WifiFixture.h"

#include <cstring>

namespace wifitest {
namespace {

// Takes ints so that the vectors below can mix hex and decimal without a cast at each value; a
// value above 255 would lose its high bits here.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
    std::vector<BYTE> v;
    for (int b : values) v.push_back((BYTE)b);
    return v;
}

HttpReply Reply(std::vector<BYTE> body, int status = 200, std::wstring type = L"application/octet-stream") {
    HttpReply r;
    r.statusCode = status;
    r.contentType = type;
    // The length is taken before the closing zero is added: a 46-byte body has bodyLength 46 but
    // 47 bytes in the vector.
    r.bodyLength = (unsigned)body.size();
    r.body = body;
    r.body.push_back(0);
    return r;
}

TEST(CloudMessage, CrcHasThePublishedCheckValues) {
    const char* digits = "123456789";
    EXPECT_EQ(Crc16Ccitt(reinterpret_cast<const BYTE*>(digits), 9, 0xFFFF), 0x29B1);
    EXPECT_EQ(Crc16Ccitt(reinterpret_cast<const BYTE*>("A"), 1, 0xFFFF), 0xB915);
    // With no bytes to run over, the start value comes back unchanged, which is why the header
    // without payload below ends in FF FF.
    EXPECT_EQ(Crc16Ccitt(nullptr, 0, 0xFFFF), 0xFFFF);
}

TEST(CloudMessage, HeadersAreLittleEndianWithTheCrcOfThePayload) {
    BYTE empty[10];
    FillWifiHeader(empty, 0x1234, 0x81, 0x02, 0);
    EXPECT_EQ(std::vector<BYTE>(empty, empty + 10), Bytes({0x55, 0xAA, 0x34, 0x12, 0x81, 0x02, 0x00, 0x00, 0xFF, 0xFF}));

    BYTE message[19];
    // The payload has to be in place behind the 10 header bytes before the header is filled,
    // because the CRC is computed from it. Its 0x29B1 is stored low byte first, as B1 29.
    std::memcpy(message + 10, "123456789", 9);
    FillWifiHeader(message, 0xFFFE, 0x83, 0x02, 9);
    EXPECT_EQ(std::vector<BYTE>(message, message + 10),
              Bytes({0x55, 0xAA, 0xFE, 0xFF, 0x83, 0x02, 0x09, 0x00, 0xB1, 0x29}));
}

TEST(CloudMessage, StatusTableHas67RowsWithTheirTexts) {
    EXPECT_STREQ(cloud::StatusText(0), L"Success");
    EXPECT_STREQ(cloud::StatusText(11), L"Unable to change machine state. Another device has control");
    EXPECT_STREQ(cloud::StatusText(13), L"Invalid User Id");
    EXPECT_STREQ(cloud::StatusText(39), L"Login Failed");
    EXPECT_STREQ(cloud::StatusText(51), L"No response from KORA");
    // Row 60 is inside the table but has an empty text, the same answer as for 67 and -1, which
    // lie outside it.
    EXPECT_STREQ(cloud::StatusText(60), L"");
    EXPECT_STREQ(cloud::StatusText(61), L"Received an invalid time");
    EXPECT_STREQ(cloud::StatusText(62), L"HTTP response error");
    EXPECT_STREQ(cloud::StatusText(66), L"Received an invalid user register response");
    EXPECT_STREQ(cloud::StatusText(67), L"");
    EXPECT_STREQ(cloud::StatusText(-1), L"");
}

TEST(CloudMessage, ReplyChecks) {
    // A machine-id reply header (0x81/2) with 36 payload bytes, and variants.
    std::vector<BYTE> good = Bytes({0x55, 0xAA, 0, 0, 0x81, 0x02, 36, 0, 0, 0});
    // 10 header bytes and 36 payload bytes make the 46 that CheckReply is told to expect.
    good.resize(46, '7');
    // A reply of another kind carries its status in byte 11, the second payload byte: 39 here. A
    // status of 0 there still gives 62, since success of another kind is not the reply asked for.
    std::vector<BYTE> other = Bytes({0x55, 0xAA, 0, 0, 0x83, 0x00, 2, 0, 0, 0, 0, 39});
    std::vector<BYTE> otherSuccess = Bytes({0x55, 0xAA, 0, 0, 0x83, 0x00, 2, 0, 0, 0, 0, 0});
    std::vector<BYTE> shortOther = Bytes({0x55, 0xAA, 0, 0, 0x83, 0x00, 1, 0, 0, 0, 0});
    std::vector<BYTE> shortRight(good.begin(), good.begin() + 45);
    // Byte 11 would otherwise hold the character '7', which is 55; 43 shows that a reply of the
    // right kind that is too short is read as a status reply.
    shortRight[11] = 43;
    HttpReply none;
    struct Case {
        const char* what;
        HttpReply reply;
        int status;
    } cases[] = {
        {"no body", none, 51},
        {"accepted", Reply(good), -1},
        {"HTTP 500", Reply(good, 500), 62},
        {"type with a parameter", Reply(good, 200, L"application/octet-stream; charset=utf-8"), 62},
        {"no type", Reply(good, 200, L""), 62},
        {"9 bytes", Reply(Bytes({0x55, 0xAA, 0, 0, 0x81, 0x02, 0, 0, 0})), 62},
        {"another reply", Reply(other), 39},
        {"another reply saying success", Reply(otherSuccess), 62},
        {"another reply of 11 bytes", Reply(shortOther), 62},
        {"right kind, one byte short", Reply(shortRight), 43},
    };
    for (const Case& c : cases) EXPECT_EQ(cloud::CheckReply(c.reply, 0x81, 0x02, 46), c.status) << c.what;
}

TEST(CloudMessage, BatchRepliesAreWalkedByTheirOwnLengths) {
    // The records start at 0, 12, 25 and 37, each 10 bytes plus its own length after the last. The
    // body ends at 48, just where the fourth status byte would be, so that record adds nothing.
    std::vector<BYTE> body = Bytes({
        0x55, 0xAA, 0, 0, 0x80, 0x00, 2, 0, 0, 0, 0, 0,           // ack, status 0
        0x55, 0xAA, 1, 0, 0x81, 0x02, 3, 0, 0, 0, 0, 9, 9,        // another kind: passed over
        0x55, 0xAA, 2, 0, 0x80, 0x00, 2, 0, 0, 0, 0, 5,           // ack, status 5
        0x55, 0xAA, 3, 0, 0x80, 0x00, 2, 0, 0, 0, 0,              // status byte outside the body
    });
    std::vector<int> statuses;
    cloud::BatchStatuses(body.data(), (unsigned)body.size(), statuses);
    EXPECT_EQ(statuses, (std::vector<int>{0, 5}));

    // An absurd length ends the walk; nothing is read past the body.
    std::vector<BYTE> absurd = Bytes({0x55, 0xAA, 0, 0, 0x80, 0x00, 0xFF, 0xFF, 0, 0, 0, 7, 0x55, 0xAA, 0, 0, 0x80, 0});
    statuses.clear();
    cloud::BatchStatuses(absurd.data(), (unsigned)absurd.size(), statuses);
    EXPECT_EQ(statuses, (std::vector<int>{7}));
}

TEST_F(WifiTest, SequenceNumbersRiseByOneAndWrap) {
    wifi = std::make_unique<ProbeWifi>();
    wifi->SetSequence(65534);
    BYTE m[10];
    for (int expected : {65534, 65535, 0, 1}) {
        wifi->InitWifiPostMessage(0x82, 1, 0, m);
        EXPECT_EQ(m[2] | (m[3] << 8), expected);
    }
    // The counter holds the number for the next message, so after 1 was used it stands at 2.
    EXPECT_EQ(wifi->Sequence(), 2);
}

}  // namespace
}  // namespace wifitest

namespace {

TEST(CloudMessage, TextsLongerThanTheirFieldAreCutBetweenCharacters) {
    struct Case {
        std::string text;
        unsigned width;
        std::string stored;
    } cases[] = {
        {"Dana", 8, "Dana"},
        {"Dana", 4, "Dana"},
        {"Dana", 3, "Dan"},
        {"Ren\xC3\xA9", 4, "Ren"},  // é (2 bytes) does not fit whole
        {"Ren\xC3\xA9", 5, "Ren\xC3\xA9"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 5, "\xE6\x97\xA5"},  // 日本: the second is cut out whole
        {"\xF0\x9F\x98\x80", 3, ""},
    };
    for (const Case& c : cases) {
        // One guard byte on each side of the field, which starts at offset 1. The 0xEE filling
        // also shows that a short text is ended within its field: "Dana" in 8 must not read back
        // with filler behind it.
        std::vector<BYTE> bytes(c.width + 2, 0xEE);
        cloud::PutText(bytes.data(), cloud::Field{1, c.width}, c.text);
        EXPECT_EQ(bytes[0], 0xEE);
        EXPECT_EQ(bytes[c.width + 1], 0xEE) << c.text;
        // A text that fills its field, like "Dana" in 4, leaves no room for a closing zero, so
        // reading has to stop at the width.
        EXPECT_EQ(cloud::FieldText(bytes.data(), cloud::Field{1, c.width}), c.stored) << c.text << " in " << c.width;
        EXPECT_EQ(cloud::CutUtf8(c.text, c.width), c.stored);
    }
}

}  // namespace
