// Reading the pack sources; see PackSources.h.
#include "PackSources.h"

#include "core/Codec.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace packbuilder {
namespace {

// Takes the whole file as raw bytes. An empty file is a success with empty bytes, because copying
// nothing sets the fail state of s, not of in.
bool ReadFile(const fs::path& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *bytes = s.str();
    return !in.bad();
}

// \n \r \t \\ and nothing else.
bool Unescape(const std::string& raw, std::string* out) {
    // On false, out keeps what was decoded before the bad escape.
    out->clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out->push_back(raw[i]);
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none.
        if (++i == raw.size()) return false;
        switch (raw[i]) {
        case 'n': out->push_back('\n'); break;
        case 'r': out->push_back('\r'); break;
        case 't': out->push_back('\t'); break;
        case '\\': out->push_back('\\'); break;
        default: return false;
        }
    }
    return true;
}

// A decimal number of 1 to 5 digits in 1..65535 (ids), else 0.
uint32_t IdOf(const std::string& digits) {
    // Five digits reach at most 99999, so the sum cannot overflow. Leading zeros pass, so "007" is
    // 7, and 0 itself comes out as the error value.
    if (digits.empty() || digits.size() > 5) return 0;
    uint32_t id = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        id = id * 10 + (uint32_t)(c - '0');
    }
    // Callers rely on this limit when they cast the id to uint16_t.
    return id <= 0xFFFF ? id : 0;
}

}  // namespace

bool ParseStringTable(const std::string& utf8, std::vector<std::pair<uint32_t, std::wstring>>* strings,
                      std::vector<std::string>* errors) {
    // The list may already hold messages from earlier calls, so success means that it has not
    // grown.
    size_t before = errors->size();
    std::istringstream in(utf8);
    std::string line;
    uint32_t lastId = 0;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        // Parsing goes on after an error, so one run reports the problems of all lines, and one
        // line can report several.
        auto error = [&](const std::string& what) { errors->push_back("line " + std::to_string(lineNo) + ": " + what); };
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        // A line without a TAB gets id 0 and so the same error as a bad number. The first TAB ends
        // the id; later ones stay in the text.
        uint32_t id = tab == std::string::npos ? 0 : IdOf(line.substr(0, tab));
        if (id == 0) {
            error("not a decimal id (1 to 65535) and a TAB");
            continue;
        }
        std::string text;
        if (!Unescape(line.substr(tab + 1), &text)) error("a backslash other than \\n \\r \\t \\\\");
        if (text.empty()) error("empty text");
        if (id <= lastId) error("id " + std::to_string(id) + " not above the id before it");
        // Bytes that are not valid UTF-8 do not survive the way to wide characters and back, so a
        // difference shows them.
        if (plat::ToUtf8(plat::FromUtf8(text)) != text) error("not valid UTF-8");
        // Keeps the highest id so far, not the latest: in 5, 4, 5 the last line is still an error,
        // though it is above the 4.
        lastId = std::max(lastId, id);
        strings->emplace_back(id, plat::FromUtf8(text));
    }
    return errors->size() == before;
}

bool AddLanguageSources(const std::string& folder, plat::PackWriter* pack, std::vector<std::string>* errors) {
    size_t before = errors->size();
    fs::path table = fs::path(folder) / "strings.txt";
    std::string bytes;
    std::vector<std::pair<uint32_t, std::wstring>> strings;
    // Kept apart from errors so that each message can be given the path of the table.
    std::vector<std::string> tableErrors;
    if (!ReadFile(table, &bytes)) {
        errors->push_back(table.string() + ": cannot be read");
    } else if (!ParseStringTable(bytes, &strings, &tableErrors)) {
        for (const std::string& e : tableErrors) errors->push_back(table.string() + ": " + e);
    } else if (!pack->AddStrings(strings)) {
        errors->push_back(table.string() + ": a string too long for a string table");
    }

    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty range; the error is reported after
    // the loop.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("terms_", 0) != 0 || entry.path().extension() != ".txt") continue;
        // Cuts off "terms_" (6) and ".txt" (4): terms_521.txt has 13 characters, which leaves 3,
        // "521". The test above guarantees at least 10, so the length cannot go below zero.
        uint32_t id = IdOf(name.substr(6, name.size() - 6 - 4));
        if (id == 0) {
            errors->push_back(entry.path().string() + ": the name is not terms_<id>.txt");
        } else if (!ReadFile(entry.path(), &bytes)) {
            errors->push_back(entry.path().string() + ": cannot be read");
        } else if (!pack->Add("TERMS", (uint16_t)id, bytes)) {
            // Two file names can mean one id, as terms_1.txt and terms_01.txt do.
            errors->push_back(entry.path().string() + ": TERMS " + std::to_string(id) + " twice");
        }
    }
    if (ec) errors->push_back(folder + ": " + ec.message());
    return errors->size() == before;
}

bool AddImageSources(const std::string& folder, plat::PackWriter* pack, std::vector<std::string>* errors) {
    // Eight bytes are compared, and a file shorter than that compares as different, so it is
    // refused as well.
    static const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
    size_t before = errors->size();
    std::error_code ec;
    int added = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".png") continue;
        std::string where = entry.path().string() + ": ";
        uint32_t id = IdOf(entry.path().stem().string());
        std::string bytes;
        if (id == 0) {
            errors->push_back(where + "the name is not <id>.png");
        } else if (!ReadFile(entry.path(), &bytes)) {
            errors->push_back(where + "cannot be read");
        } else if (bytes.compare(0, 8, kPngSignature, 8) != 0) {
            errors->push_back(where + "not a PNG file");
        } else if (!pack->Add("PNG_IMAGES", (uint16_t)id, bytes)) {
            errors->push_back(where + "id " + std::to_string(id) + " twice");
        } else {
            ++added;
        }
    }
    // An empty folder is an error of its own, but it is not added when bad files already explain
    // why nothing was taken.
    if (ec) errors->push_back(folder + ": " + ec.message());
    else if (added == 0 && errors->size() == before) errors->push_back(folder + ": no <id>.png files");
    return errors->size() == before;
}

bool WritePack(const plat::PackWriter& pack, const std::string& path, std::string* error) {
    std::string bytes = pack.Build();
    std::string temporary = path + ".part";
    {
        // The block closes the file before the rename. A failed open or write leaves the stream in
        // a failed state, so the one test after flush covers them all.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), (std::streamsize)bytes.size());
        if (!out.flush()) {
            *error = temporary + ": cannot be written";
            return false;
        }
    }
    std::error_code ec;
    // The temporary file lies beside the target, so this is a rename within one folder, and an
    // existing pack stays in place until then.
    fs::rename(temporary, path, ec);
    if (ec) {
        *error = path + ": " + ec.message();
        // Reuses ec, so the message has to be taken from it first.
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace packbuilder
