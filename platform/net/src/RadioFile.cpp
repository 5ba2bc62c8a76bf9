// The radio file: parsing, writing and the control lines.
#include "RadioFile.h"

#include "core/internal/Words.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace plat::net {
namespace {

// FormatRadio writes this word and the version as the first line. ParseRadio does not insist on
// them: a file without a version line is read the same way.
constexpr std::string_view kHeaderWord = "VelmoraRadio";
constexpr std::string_view kVersion = "1";
constexpr const char* kUsage =
    "error usage: radio [list] | adapter on|off|<name> | add <ssid> [hidden] [rssi=<dBm>] "
    "[security=open|wep|wpa|wpa2] [pass=<text>] | remove <ssid> | rssi <ssid> <dBm> | clear";

// One table serves both directions, so a name FormatRadio writes is a name ParseRadio reads. A new
// Security value needs a row here and a case in CheckAccessPoint.
struct SecurityName {
    Security security;
    const char* name;
};
constexpr SecurityName kSecurityNames[] = {
    {Security::Open, "open"}, {Security::Wep, "wep"}, {Security::Wpa, "wpa"}, {Security::Wpa2, "wpa2"}};

const char* NameOf(Security s) {
    for (const SecurityName& n : kSecurityNames)
        if (n.security == s) return n.name;
    return "open";
}

// The match is case-sensitive, and `s` keeps its value when the name is unknown.
bool SecurityOf(std::string_view name, Security& s) {
    for (const SecurityName& n : kSecurityNames)
        if (name == n.name) {
            s = n.security;
            return true;
        }
    return false;
}

// The value 0 to 15 in either letter case, or -1, which callers test before combining two digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole text must be one decimal number: "-55" is taken, while "-55dBm", "+5", " 5", an empty
// text and a value too large for int are refused. On failure `value` may already hold the leading
// digits, so callers must not use it then.
bool ParseInt(std::string_view text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The unsigned parameter keeps bytes from 0x80 up at two digits; a negative char would be widened
// to eight.
std::string Hex2(unsigned char c) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", c);
    return text;
}

// ---- the file's quoted strings ----

// Reads a quoted string at `at`; `at` moves past it.
bool ReadQuoted(std::string_view line, size_t& at, std::string& out) {
    // `at` must stand on the opening quote. After success it is just past the closing one; after a
    // failure both `at` and `out` are left partway and are of no use.
    if (at >= line.size() || line[at] != '"') return false;
    out.clear();
    for (++at; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++at >= line.size()) return false;
        c = line[at];
        if (c == '"' || c == '\\') {
            out += c;
        } else if (c == 'x' && at + 2 < line.size() && HexDigit(line[at + 1]) >= 0 && HexDigit(line[at + 2]) >= 0) {
            out += (char)(HexDigit(line[at + 1]) * 16 + HexDigit(line[at + 2]));
            // This leaves `at` on the second digit; the loop's own step then moves past it.
            at += 2;
        } else {
            return false;
        }
    }
    // The line ended before a closing quote.
    return false;
}

// The inverse of ReadQuoted. Control characters become \xHH, so an SSID with a newline still takes
// one line of the file. Bytes from 0x80 up are written as they are, which keeps UTF-8 text
// readable.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x" + Hex2(c);
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

// ---- words of the control lines: %HH for any byte ----

bool DecodeWord(std::string_view word, std::string& out) {
    out.clear();
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        // Two characters must follow the percent sign: "%41" has size 3 and passes at i = 0, "%4"
        // has size 2 and fails.
        if (i + 2 >= word.size()) return false;
        int hi = HexDigit(word[i + 1]), lo = HexDigit(word[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += (char)(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// The inverse of DecodeWord, for replies. Spaces and the bar are escaped because ListReply
// separates its fields with them: "My Net" becomes "My%20Net". The percent sign is escaped so that
// decoding gives the same text back.
std::string EncodeWord(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c <= 0x20 || c == '%' || c == '|' || c == 0x7F)
            out += "%" + Hex2(c);
        else
            out += (char)c;
    }
    return out;
}

// "VelmoraRadio" and what follows it as a word of its own.
bool IsVersionLine(std::string_view line) {
    const size_t n = kHeaderWord.size();
    // The character after the word is looked at only when the line is longer than the word.
    // "VelmoraRadio2" is therefore no version line, and ParseRadio reports it as an unknown line.
    return line.substr(0, n) == kHeaderWord && (line.size() == n || line[n] == ' ' || line[n] == '\t');
}

// "none" is refused because the file uses it for a missing adapter. The permitted characters need
// no quoting or escaping in the file or in replies.
bool ValidAdapterName(std::string_view name) {
    if (name.empty() || name.size() > 63 || name == "none") return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// One option of a network ("hidden", "rssi=-55" ...); `value` already decoded
// or unquoted by the caller.
bool ApplyOption(AccessPoint& ap, std::string_view key, const std::string& value, bool hasValue,
                 std::string& reason) {
    // "hidden=1" does not match here and ends as an unknown option. If an option is repeated, the
    // last one counts.
    if (key == "hidden" && !hasValue) {
        ap.hidden = true;
    } else if (key == "rssi" && hasValue) {
        // Only the number's form is checked here. Its range, and whether pass and security agree,
        // are left to CheckAccessPoint after the last option, since the options may come in either
        // order.
        if (!ParseInt(value, ap.rssi)) return reason = "bad rssi", false;
    } else if (key == "security" && hasValue) {
        if (!SecurityOf(value, ap.security)) return reason = "unknown security '" + value + "'", false;
    } else if (key == "pass" && hasValue) {
        ap.pass = value;
    } else {
        return reason = "unknown option '" + std::string(key) + "'", false;
    }
    return true;
}

// Parses what follows "network ", such as "Cafe" in quotes and then hidden rssi=-55 security=wpa2
// pass="long secret". Options left out keep the defaults of AccessPoint, so `ap` should come in
// fresh. On false, `reason` holds the text for the error line.
bool ParseNetworkLine(std::string_view rest, AccessPoint& ap, std::string& reason) {
    size_t at = 0;
    while (at < rest.size() && rest[at] == ' ') ++at;
    if (!ReadQuoted(rest, at, ap.ssid)) return reason = "the SSID must be quoted", false;
    while (at < rest.size()) {
        if (rest[at] == ' ' || rest[at] == '\t' || rest[at] == '\r') {
            ++at;
            continue;
        }
        size_t start = at;
        while (at < rest.size() && rest[at] != '=' && rest[at] != ' ') ++at;
        std::string_view key = rest.substr(start, at - start);
        std::string value;
        bool hasValue = at < rest.size() && rest[at] == '=';
        if (hasValue) {
            ++at;
            // A quoted value may contain spaces and escapes; an unquoted one runs to the next
            // space and is taken literally.
            if (at < rest.size() && rest[at] == '"') {
                if (!ReadQuoted(rest, at, value)) return reason = "unterminated text", false;
            } else {
                size_t vs = at;
                while (at < rest.size() && rest[at] != ' ') ++at;
                value = std::string(rest.substr(vs, at - vs));
            }
        }
        if (!ApplyOption(ap, key, value, hasValue, reason)) return false;
    }
    return CheckAccessPoint(ap, reason);
}

// The answer to "list", on one line, for example: ok adapter=WLAN1 networks=1 | Cafe rssi=-60
// security=open. Pass phrases are not shown.
std::string ListReply(const RadioConfig& config) {
    std::string out = "ok adapter=" + (config.hasAdapter ? config.adapterName : std::string("none"));
    out += " networks=" + std::to_string(config.networks.size());
    for (const AccessPoint& ap : config.networks) {
        out += " | " + EncodeWord(ap.ssid);
        if (ap.hidden) out += " hidden";
        out += " rssi=" + std::to_string(ap.rssi) + " security=" + NameOf(ap.security);
    }
    return out;
}

}  // namespace

// Both ways into the model, file lines and the "add" command, end with this check, and other code
// relies on its limits: CRadio::RecordOf copies the SSID without checking its length, and
// KeyFitsLocked compares as many key bytes as the WEP pass has.
bool CheckAccessPoint(const AccessPoint& ap, std::string& reason) {
    if (ap.ssid.empty() || ap.ssid.size() > 32) return reason = "the SSID must have 1 to 32 bytes", false;
    if (ap.rssi < -100 || ap.rssi > 0) return reason = "rssi must lie in -100 to 0", false;
    switch (ap.security) {
    case Security::Open:
        if (!ap.pass.empty()) return reason = "an open network has no pass phrase", false;
        break;
    case Security::Wep:
        if (ap.pass.size() != 5 && ap.pass.size() != 13) return reason = "a WEP key has 5 or 13 characters", false;
        break;
    case Security::Wpa:
    case Security::Wpa2:
        if (ap.pass.size() < 8 || ap.pass.size() > 63) return reason = "a WPA pass phrase has 8 to 63 characters", false;
        break;
    }
    return true;
}

// Reads what it can and does not fail as a whole. It starts from the defaults of RadioConfig, so
// an empty text means adapter WLAN1 and no networks. If there are several adapter lines, the last
// valid one counts; network lines add up in file order, which is the order of the indexes CRadio
// uses.
RadioConfig ParseRadio(std::string_view text, std::vector<std::string>* errors) {
    RadioConfig config;
    // Counts reasons past kMaxRadioErrors, so a large broken file cannot flood the list. It stays
    // 0 when the caller passed no list.
    size_t unreported = 0;
    auto report = [&](const std::string& what) {
        if (!errors) return;
        if (errors->size() < kMaxRadioErrors)
            errors->push_back(what);
        else
            ++unreported;
    };
    if (text.size() > kMaxRadioFileBytes) {
        // Searches back from the last byte inside the limit for a line end, so that no half line
        // is parsed. If there is none, nothing is read. The line ends left in the cut text give
        // the number of the last line kept.
        const size_t lastLine = text.rfind('\n', kMaxRadioFileBytes - 1);
        text = text.substr(0, lastLine == std::string_view::npos ? 0 : lastLine + 1);
        report("the file is larger than " + std::to_string(kMaxRadioFileBytes) + " bytes: what follows line " +
               std::to_string(std::count(text.begin(), text.end(), '\n')) + " is not read");
    }
    bool tooMany = false;
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // For a last line without a line end this goes one past the size, which ends the loop.
        start = end + 1;
        ++number;
        // Accepts files with CRLF line ends; without this the last word of a line would carry the
        // '\r'.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t first = line.find_first_not_of(" \t");
        // Blank lines and comments were counted in `number` first, so the reported numbers match
        // those in an editor.
        if (first == std::string_view::npos || line[first] == '#') continue;
        line.remove_prefix(first);
        std::string reason;
        if (IsVersionLine(line)) {
            const std::vector<std::string_view> words = SplitWords(line);
            // In this loop, `continue` means the line was accepted. Whatever reaches the end of
            // the body is reported with its reason, and parsing goes on.
            if (words.size() == 2 && words[1] == kVersion) continue;
            reason = "unknown version '" + std::string(line) + "', read as version " + std::string(kVersion);
        } else if (line.substr(0, 8) == "adapter ") {
            std::string_view name = line.substr(8);
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            if (name == "none") {
                // adapterName keeps its earlier value; hasAdapter is what the rest of the code
                // tests.
                config.hasAdapter = false;
                continue;
            }
            if (ValidAdapterName(name)) {
                config.hasAdapter = true;
                config.adapterName = std::string(name);
                continue;
            }
            reason = "bad adapter name";
        } else if (line.substr(0, 8) == "network ") {
            if (config.networks.size() >= kMaxRadioNetworks) {
                // The first network line over the limit is reported and later ones are passed over
                // silently, while adapter lines further down are still read.
                if (tooMany) continue;
                tooMany = true;
                reason = "more than " + std::to_string(kMaxRadioNetworks) +
                         " access points: this and the later network lines are not read";
            } else {
                AccessPoint ap;
                if (ParseNetworkLine(line.substr(8), ap, reason)) {
                    config.networks.push_back(std::move(ap));
                    continue;
                }
            }
        } else {
            reason = "unknown line";
        }
        report("line " + std::to_string(number) + ": " + reason);
    }
    // One closing line stands for the uncounted rest. With 40 bad lines and a list that came in
    // empty, the caller gets 32 reasons and "8 more lines not read".
    if (unreported) errors->push_back(std::to_string(unreported) + " more lines not read");
    return config;
}

// Writes text that ParseRadio reads back to the same networks, provided they passed
// CheckAccessPoint. While the adapter is off its name is not written, so the next parse falls back
// to the default name.
std::string FormatRadio(const RadioConfig& config) {
    std::string text = std::string(kHeaderWord) + " " + std::string(kVersion) + "\n";
    text += "adapter " + (config.hasAdapter ? config.adapterName : std::string("none")) + "\n";
    for (const AccessPoint& ap : config.networks) {
        text += "network " + Quoted(ap.ssid);
        if (ap.hidden) text += " hidden";
        text += " rssi=" + std::to_string(ap.rssi) + " security=" + NameOf(ap.security);
        if (!ap.pass.empty()) text += " pass=" + Quoted(ap.pass);
        text += "\n";
    }
    return text;
}

// Runs one control line against `config`. `changed` becomes true just on the paths that reply "ok"
// after an edit; on an error the config is as it was, so PlatformNet_RadioControl can skip writing
// the file.
std::string ApplyRadioControl(RadioConfig& config, std::string_view line, bool& changed) {
    changed = false;
    std::vector<std::string_view> w = SplitWords(line);
    if (w.empty() || (w.size() == 1 && w[0] == "list")) return ListReply(config);
    std::string_view command = w[0];
    if (command == "adapter" && w.size() == 2) {
        if (w[1] == "off") {
            config.hasAdapter = false;
        } else if (w[1] == "on" || ValidAdapterName(w[1])) {
            config.hasAdapter = true;
            // "on" sets the standard name, also when the adapter had another name before.
            config.adapterName = w[1] == "on" ? std::string("WLAN1") : std::string(w[1]);
        } else {
            return "error bad adapter name";
        }
        changed = true;
        return "ok";
    }
    if (command == "clear" && w.size() == 1) {
        config.networks.clear();
        changed = true;
        return "ok";
    }
    std::string ssid;
    // The commands below need an SSID as second word. A wrong form of the earlier commands, such
    // as "adapter" alone, gets the usage text here.
    if (w.size() < 2 || !DecodeWord(w[1], ssid)) return kUsage;
    if (command == "add") {
        if (config.networks.size() >= kMaxRadioNetworks)
            return "error at most " + std::to_string(kMaxRadioNetworks) + " access points";
        // The network is built apart from the config and added after the last check, so a bad
        // option leaves no half-made entry. An SSID already present is accepted: it stands for
        // another access point of the same network.
        AccessPoint ap;
        ap.ssid = ssid;
        std::string reason;
        for (size_t i = 2; i < w.size(); ++i) {
            // Splits at the first '=', so pass=a=b gives the pass phrase "a=b". Without '=' the
            // whole word is the key.
            size_t eq = w[i].find('=');
            std::string value;
            bool hasValue = eq != std::string_view::npos;
            if (hasValue && !DecodeWord(w[i].substr(eq + 1), value)) return "error bad %-escape";
            if (!ApplyOption(ap, w[i].substr(0, eq), value, hasValue, reason)) return "error " + reason;
        }
        if (!CheckAccessPoint(ap, reason)) return "error " + reason;
        config.networks.push_back(std::move(ap));
        changed = true;
        return "ok";
    }
    size_t matches = 0;
    // SSIDs may repeat, so "remove" and "rssi" act on every access point with this name.
    for (const AccessPoint& ap : config.networks) matches += ap.ssid == ssid;
    if ((command == "remove" && w.size() == 2) || (command == "rssi" && w.size() == 3)) {
        if (!matches) return "error no network '" + EncodeWord(ssid) + "'";
        if (command == "remove") {
            std::erase_if(config.networks, [&](const AccessPoint& ap) { return ap.ssid == ssid; });
        } else {
            int rssi = 0;
            // Checked before the loop, so a bad number changes none of the matches.
            if (!ParseInt(w[2], rssi) || rssi < -100 || rssi > 0) return "error rssi must lie in -100 to 0";
            for (AccessPoint& ap : config.networks)
                if (ap.ssid == ssid) ap.rssi = rssi;
        }
        changed = true;
        return "ok";
    }
    // Reached by unknown commands and by a known one with the wrong number of words.
    return kUsage;
}

}  // namespace plat::net
