// Checks the sources of the nine language string libraries before the pack
// builder turns them into libraries: the format of strings.txt (UTF-8, ids,
// escapes), that every library holds exactly the ids the pages load, that the
// parts the pages rely on survive translation ("###" placeholders, labels to
// which the page adds ":"), and that the terms text can be paged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef VELMORA_STRINGS_SOURCE_DIR
#error "VELMORA_STRINGS_SOURCE_DIR must name the folder that holds the VelmoraStrings_xx folders"
#endif

namespace {

// Each code is the suffix of a VelmoraStrings_xx folder and also the last part of a test's name,
// so a new one may hold only characters that gtest accepts there.
const std::vector<std::string> kLanguages = {"en", "gr", "fc", "il", "es", "dt", "cn", "jp", "tw"};

// The text viewer's row on the 10-inch screen, the narrower one, in units:
// 60 Latin characters of the western face, or 24 wide characters of the
// Chinese and Japanese face, whose Latin letters take three fifths of a wide
// one (Units).
constexpr int kTermsRowUnits = 120;

std::string SourceDir() { return VELMORA_STRINGS_SOURCE_DIR; }

// Returns nothing when the file can't be opened, but an empty string for an empty file, so callers
// can tell the two apart. Binary mode keeps each CR as it stands on disk, which the checks for raw
// CR depend on.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Strict UTF-8 decoding: no overlong forms, no surrogates, nothing above U+10FFFF.
// Returns false on the first malformed sequence.
bool DecodeUtf8(const std::string& bytes, std::u32string* out) {
    out->clear();
    size_t i = 0;
    while (i < bytes.size()) {
        // The lead byte gives the number of bytes that follow and the first bits of the code
        // point. E6 97 A5 starts with 6 and two bytes to come, then grows to 0x197 and to 0x65E5.
        auto b = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, min = 0x10000;
        } else {
            // A continuation byte (80 to BF) with no lead byte before it ends up here, as does F8
            // and above.
            return false;
        }
        // The last byte of the sequence stands at i + extra, so that index must lie inside the
        // string before the loop reads it.
        if (extra > 0 && i + static_cast<size_t>(extra) >= bytes.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // min is the smallest code point that needs this many bytes, which is how overlong forms
        // are caught: C0 AF decodes to 0x2F, below 0x80. The upper limit is still needed because
        // four bytes can carry values above 0x10FFFF.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out->push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Columns a code point takes in the viewer: East Asian wide and full-width forms take two.
int Columns(char32_t c) {
    // The ranges are inclusive. The full-width forms stop at U+FF60, so the half-width katakana
    // that follow from U+FF61 count one column.
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
                      (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
    return wide ? 2 : 1;
}

// Units a code point takes in a row of the viewer, in the face of a Chinese
// or Japanese library or in the western one.
int Units(char32_t c, bool eastAsianFace) {
    // The scale makes both faces fill the same row of 120 units: 60 Latin characters at 2 or 24
    // wide ones at 5. A wide character in the western face takes 4, the width of two Latin ones.
    if (Columns(c) == 2) return eastAsianFace ? 5 : 4;
    return eastAsianFace ? 3 : 2;
}

// What ParseStrings found in one strings.txt. A table can hold texts and errors at once, so only
// an empty errors list means that the source is well formed.
struct StringTable {
    std::map<int, std::u32string> texts;  // unescaped
    std::vector<std::string> errors;
};

// Unescapes one text; false when a backslash starts anything but \n \r \t \\.
bool Unescape(const std::u32string& raw, std::u32string* out) {
    // On failure, out keeps what was unescaped before the bad backslash.
    out->clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != U'\\') {
            out->push_back(raw[i]);
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has none,
        // and raw[i] would no longer be a character of it.
        if (++i == raw.size()) return false;
        switch (raw[i]) {
        case U'n': out->push_back(U'\n'); break;
        case U'r': out->push_back(U'\r'); break;
        case U't': out->push_back(U'\t'); break;
        case U'\\': out->push_back(U'\\'); break;
        default: return false;
        }
    }
    return true;
}

// Reads lines of the form id, TAB, text. A fault in a line is noted and reading goes on, so one
// run reports them all; only malformed UTF-8 stops it, as there are then no characters to split
// into lines.
StringTable ParseStrings(const std::string& bytes) {
    StringTable table;
    auto error = [&](int line, const std::string& what) {
        table.errors.push_back("line " + std::to_string(line) + ": " + what);
    };
    // The mark is not removed, so it stays in front of the first line, and that line is usually
    // reported a second time for its id.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) error(1, "byte-order mark");
    std::u32string all;
    if (!DecodeUtf8(bytes, &all)) {
        table.errors.push_back("not valid UTF-8");
        return table;
    }
    int lineNo = 0;
    int lastId = 0;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        // The last line may lack a line feed. After a final line feed one empty line remains,
        // which is skipped below.
        if (end == std::u32string::npos) end = all.size();
        std::u32string line = all.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        // Only a # in the first column makes a comment; a text may start with ###, since its id
        // and TAB come before it.
        if (line.empty() || line[0] == U'#') continue;
        size_t tab = line.find(U'\t');
        // At most nine digits are taken, so the id built below can't overflow an int.
        if (tab == std::u32string::npos || tab == 0 || tab > 9) {
            error(lineNo, "no id and TAB");
            continue;
        }
        int id = 0;
        bool digits = true;
        for (size_t i = 0; i < tab; ++i) {
            if (line[i] < U'0' || line[i] > U'9') digits = false;
            else id = id * 10 + static_cast<int>(line[i] - U'0');
        }
        if (!digits) {
            error(lineNo, "id is not a decimal number");
            continue;
        }
        std::u32string raw = line.substr(tab + 1);
        // The first TAB is the separator, so any further one belongs to the text and must be
        // written as \t. A CR here is also how a file with CRLF line ends shows up.
        if (raw.find_first_of(U"\t\r") != std::u32string::npos) error(lineNo, "raw TAB or CR in the text");
        std::u32string text;
        if (!Unescape(raw, &text)) error(lineNo, "invalid escape");
        // lastId starts at 0, so this rejects an id of 0 as well as a repeated or a lower one.
        if (id <= lastId) error(lineNo, "id " + std::to_string(id) + " not above the id before it");
        // Keeps the highest id so far: after 1, 5, 3, 4 both 3 and 4 are reported, not just 3.
        lastId = std::max(lastId, id);
        table.texts[id] = text;
    }
    return table;
}

// Reads one id a line, skipping blank lines and those that start with #. A file that can't be
// opened gives an empty list, and a line that doesn't start with a number makes std::stoi throw.
std::vector<int> ReadIdList(const std::string& name) {
    std::vector<int> ids;
    std::ifstream in(SourceDir() + "/VelmoraStrings/" + name);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') ids.push_back(std::stoi(line));
    return ids;
}

// The reverse of DecodeUtf8, used to show texts in failure messages. It checks nothing, as the
// texts given to it have already passed the decoder.
std::string Utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Counts without overlap, because the search goes on behind each match: six # in a row are two
// placeholders of three, four are one. part must not be empty, or the search would not move on.
size_t Count(const std::u32string& text, const std::u32string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::u32string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The named fields of a text ("{day}", "{count}" ...), each as often as it
// stands there: the page fills them in whatever order the language puts them.
std::multiset<std::u32string> NamedFields(const std::u32string& text) {
    std::multiset<std::u32string> fields;
    for (size_t open = text.find(U'{'); open != std::u32string::npos; open = text.find(U'{', open + 1)) {
        const size_t close = text.find(U'}', open);
        // No closing brace follows this one, so none follows a later opening brace either.
        if (close == std::u32string::npos) break;
        fields.insert(text.substr(open, close - open + 1));
    }
    return fields;
}

// Parses a language on first use and keeps the result for the tests that follow in the same
// process. The reference stays valid while others are added, since a std::map doesn't move its
// elements. A missing file becomes a table with one error and no texts.
const StringTable& Library(const std::string& language) {
    static std::map<std::string, StringTable> cache;
    auto it = cache.find(language);
    if (it != cache.end()) return it->second;
    auto bytes = ReadFile(SourceDir() + "/VelmoraStrings_" + language + "/strings.txt");
    StringTable table;
    if (!bytes) table.errors.push_back("strings.txt missing");
    else table = ParseStrings(*bytes);
    return cache.emplace(language, std::move(table)).first->second;
}

// --- the checker itself ---------------------------------------------------------------

struct BadSource {
    // Names the case in the failure message when the parser accepts the source.
    const char* what;
    std::string bytes;
};

// Asks only that some error is reported, not which one, so the wording of the messages can change
// freely.
TEST(StringSourceParser, ReportsEachKindOfFault) {
    // The literal after the byte-order mark is split because a hex escape takes in every hex digit
    // that follows, and would swallow the id 1.
    const BadSource cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" "1\tA\n"},
        {"truncated UTF-8", "1\tA\xC3\n"},
        {"overlong UTF-8", "1\t\xC0\xAF\n"},
        {"UTF-8 surrogate", "1\t\xED\xA0\x80\n"},
        {"no TAB", "1 A\n"},
        {"id not a number", "1a\tA\n"},
        {"unknown escape", "1\tA\\q\n"},
        {"backslash at the end", "1\tA\\\n"},
        {"raw CR", "1\tA\r\n"},
        {"ids out of order", "2\tA\n1\tB\n"},
        {"id twice", "1\tA\n1\tB\n"},
    };
    for (const auto& c : cases) EXPECT_FALSE(ParseStrings(c.bytes).errors.empty()) << c.what;
}

TEST(StringSourceParser, ReadsCommentsEscapesAndMultibyteText) {
    // The doubled backslashes put real escapes into the source: the parser sees a backslash and an
    // n, and has to turn them into a line feed.
    auto table = ParseStrings("# comment\n\n1\tA\\nB\\t\\\\\n7\t\xE6\x97\xA5\xE6\x9C\xAC\n");
    ASSERT_TRUE(table.errors.empty()) << table.errors.front();
    ASSERT_EQ(table.texts.size(), 2u);
    EXPECT_EQ(table.texts[1], U"A\nB\t\\");
    EXPECT_EQ(table.texts[7], U"日本");
}

// --- the nine libraries ---------------------------------------------------------------

class LanguageLibrary : public ::testing::TestWithParam<std::string> {};

TEST_P(LanguageLibrary, ParsesWithoutFaults) {
    const auto& table = Library(GetParam());
    for (const auto& e : table.errors) ADD_FAILURE() << e;
}

TEST_P(LanguageLibrary, HoldsExactlyTheIdsThePagesLoad) {
    const auto ids = ReadIdList("ids.txt");
    // Counted before the list becomes a set, so a repeated id changes the number too. When the
    // pages load more or fewer ids, this number has to change along with ids.txt.
    ASSERT_EQ(ids.size(), 470u) << "ids.txt";
    std::set<int> expected(ids.begin(), ids.end());
    std::set<int> present;
    for (const auto& [id, text] : Library(GetParam()).texts) present.insert(id);
    for (int id : expected)
        if (!present.count(id)) ADD_FAILURE() << "missing id " << id;
    for (int id : present)
        if (!expected.count(id)) ADD_FAILURE() << "id not in ids.txt: " << id;
}

TEST_P(LanguageLibrary, HasNoEmptyText) {
    for (const auto& [id, text] : Library(GetParam()).texts) {
        // 0x3000 is the ideographic space. std::all_of is true for an empty range, so a text with
        // no characters counts as blank as well.
        bool blank = std::all_of(text.begin(), text.end(), [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x3000; });
        EXPECT_FALSE(blank) << "id " << id;
    }
}

TEST_P(LanguageLibrary, KeepsEveryPlaceholderOfTheEnglishText) {
    const auto& english = Library("en").texts;
    const auto& texts = Library(GetParam()).texts;
    size_t withPlaceholder = 0;
    for (const auto& [id, text] : english) {
        size_t n = Count(text, U"###");
        if (n == 0) continue;
        ++withPlaceholder;
        auto it = texts.find(id);
        // Leaves the test at the first missing id, because the next line reads through the
        // iterator.
        ASSERT_NE(it, texts.end()) << "id " << id;
        EXPECT_EQ(Count(it->second, U"###"), n) << "id " << id << ": " << Utf8(it->second);
    }
    // If no English text had a placeholder, the loop would compare nothing and the test would pass
    // for every language.
    EXPECT_GT(withPlaceholder, 0u) << "the English library lost its placeholders";
}

TEST_P(LanguageLibrary, KeepsEveryNamedFieldOfTheEnglishText) {
    const auto& english = Library("en").texts;
    const auto& texts = Library(GetParam()).texts;
    size_t withFields = 0;
    for (const auto& [id, text] : english) {
        const auto fields = NamedFields(text);
        if (fields.empty()) continue;
        ++withFields;
        auto it = texts.find(id);
        ASSERT_NE(it, texts.end()) << "id " << id;
        // Multisets compare by content and number, not by position: {day} {count} matches {count}
        // {day}, but not a text that has {day} twice.
        EXPECT_EQ(NamedFields(it->second), fields) << "id " << id << ": " << Utf8(it->second);
    }
    EXPECT_GT(withFields, 0u) << "the English library lost its named fields";
}

TEST_P(LanguageLibrary, LabelsEndWithoutTheColonThePageAdds) {
    const auto& texts = Library(GetParam()).texts;
    for (int id : ReadIdList("colon_ids.txt")) {
        auto it = texts.find(id);
        ASSERT_NE(it, texts.end()) << "id " << id;
        const auto& t = it->second;
        // back() may not be called on an empty text, so this has to come first.
        ASSERT_FALSE(t.empty()) << "id " << id;
        // U+FF1A is the full-width colon of East Asian text. A trailing space is refused too, as
        // it would stand between the label and the colon added by the page.
        EXPECT_TRUE(t.back() != U':' && t.back() != U'\xFF1A' && t.back() != U' ') << "id " << id << ": " << Utf8(t);
    }
}

TEST_P(LanguageLibrary, NamesEveryLanguageInItsOwnWords) {
    const std::u32string names[] = {U"English", U"Deutsch", U"Français", U"Italiano", U"Español",
                                    U"Nederlands", U"简体中文", U"日本語", U"繁體中文"};
    const auto& texts = Library(GetParam()).texts;
    // The names take the ids 437 to 445 in the order of the array, and must be the same in every
    // library, whatever its own language.
    for (int i = 0; i < 9; ++i) {
        auto it = texts.find(437 + i);
        ASSERT_NE(it, texts.end()) << "id " << 437 + i;
        EXPECT_EQ(it->second, names[i]) << "id " << 437 + i;
    }
}

TEST_P(LanguageLibrary, TermsTextPagesByLineFeeds) {
    // The terms are plain text with real line feeds, not the id and escape format of strings.txt,
    // so they bypass ParseStrings.
    auto bytes = ReadFile(SourceDir() + "/VelmoraStrings_" + GetParam() + "/terms_521.txt");
    ASSERT_TRUE(bytes.has_value()) << "terms_521.txt missing";
    EXPECT_NE(bytes->rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark";
    std::u32string text;
    ASSERT_TRUE(DecodeUtf8(*bytes, &text)) << "not valid UTF-8";
    ASSERT_FALSE(text.empty());
    // The count below also needs this, since a line is added to rows only at its line feed.
    EXPECT_EQ(text.back(), U'\n') << "the last line would never be shown";
    EXPECT_EQ(text.find_first_of(U"\r\t"), std::u32string::npos);
    const bool eastAsianFace = GetParam() == "cn" || GetParam() == "jp" || GetParam() == "tw";
    // The western texts are broken by hand to the viewer's row; the Chinese
    // and Japanese ones hold a paragraph a line, which the viewer breaks
    // between characters (its own tests check those rows).
    int rows = 0;
    int line = 0;
    int units = 0;
    const auto endLine = [&] {
        ++line;
        // Rounds up to whole rows, and an empty line still takes one: 250 units give (250 + 119) /
        // 120 = 3 rows.
        rows += std::max(1, (units + kTermsRowUnits - 1) / kTermsRowUnits);
        units = 0;
    };
    for (char32_t c : text) {
        if (c == U'\n') {
            endLine();
            continue;
        }
        units += Units(c, eastAsianFace);
        if (!eastAsianFace) {
            EXPECT_LE(units, kTermsRowUnits) << "line " << line + 1 << " is wider than the viewer";
            // So far below zero that the rest of the line can't pass the limit again; endLine then
            // counts the line as one row and resets units.
            if (units > kTermsRowUnits) units = -100000;  // one report per line
        }
    }
    EXPECT_GE(rows, 30) << "too short for the terms of use";
}

// Runs each test once per language and names it after the code, so a failure shows at once which
// library it concerns.
INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageLibrary, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return info.param; });

}  // namespace
