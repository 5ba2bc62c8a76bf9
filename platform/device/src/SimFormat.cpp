// The state and event lines of the simulator protocol, and read faults.
#include "SimCore.h"
#include "TextUtil.h"

#include <cstring>
#include <iterator>

namespace plat::sim {
namespace {

// Turns a SimState into one line of key=value words and back, and a SimEvent into an "event ..."
// line and back. One table, kFields, drives both state directions: the member's type selects the
// Fmt and Parse overloads, so writer and reader share their keys. The parsers fill a local copy
// and hand it over only on success. A parsed fault event goes through CReadFaults::Apply into a
// map of counted faults, which Consume uses up one call at a time.
std::string Fmt(double v) { return Num(v); }
std::string Fmt(int v) { return Num((long long)v); }
std::string Fmt(uint32_t v) { return Num((long long)v); }
std::string Fmt(uint16_t v) { return Num((long long)v); }
// The widening makes a byte print as a number: 65 gives "65", not the letter A.
std::string Fmt(uint8_t v) { return Num((long long)v); }
std::string Fmt(bool v) { return v ? "1" : "0"; }
template <size_t N>
std::string Fmt(const uint8_t (&a)[N]) {
    return Hex(a, N);
}
// Joined by commas without blanks, because ParseState splits its line into words: {3, 40} becomes
// "3,40".
template <size_t N>
std::string Fmt(const uint16_t (&a)[N]) {
    std::string out;
    for (size_t i = 0; i < N; ++i) out += (i ? "," : "") + Num((long long)a[i]);
    return out;
}

bool Parse(std::string_view t, double& v) { return ParseDouble(t, v); }
// The range is checked before the cast, so a value too big for T is refused instead of wrapped:
// 256 for a uint8_t fails rather than becoming 0, and v keeps its old value.
template <class T>
bool ParseIntegral(std::string_view t, T& v, long long lo, long long hi) {
    long long x = 0;
    if (!ParseIntIn(t, lo, hi, x)) return false;
    v = (T)x;
    return true;
}
bool Parse(std::string_view t, int& v) { return ParseIntegral(t, v, INT32_MIN, INT32_MAX); }
bool Parse(std::string_view t, uint32_t& v) { return ParseIntegral(t, v, 0, UINT32_MAX); }
bool Parse(std::string_view t, uint16_t& v) { return ParseIntegral(t, v, 0, UINT16_MAX); }
bool Parse(std::string_view t, uint8_t& v) { return ParseIntegral(t, v, 0, UINT8_MAX); }
bool Parse(std::string_view t, bool& v) {
    if (t != "0" && t != "1") return false;
    v = t == "1";
    return true;
}
// The decoded length must be exactly N before the copy, since memcpy reads N bytes from the
// vector.
template <size_t N>
bool Parse(std::string_view t, uint8_t (&a)[N]) {
    std::vector<uint8_t> bytes;
    if (!ParseHex(t, bytes) || bytes.size() != N) return false;
    memcpy(a, bytes.data(), N);
    return true;
}
template <size_t N>
bool Parse(std::string_view t, uint16_t (&a)[N]) {
    // Items are gathered here first, so a bad one midway leaves the caller's array as it was.
    uint16_t out[N];
    size_t n = 0;
    while (n < N) {
        size_t comma = t.find(',');
        std::string_view item = t.substr(0, comma);
        if (!Parse(item, out[n++])) return false;
        if (comma == std::string_view::npos) break;
        t.remove_prefix(comma + 1);
    }
    if (n != N || t.find(',') != std::string_view::npos) return false;
    memcpy(a, out, sizeof out);
    return true;
}

// Plain function pointers, so the lambdas stored here cannot capture anything.
struct Field {
    const char* name;
    std::string (*get)(const SimState&);
    bool (*set)(SimState&, std::string_view);
};

// A member of a new type needs both a Fmt and a Parse overload declared above, or its row does not
// compile.
#define FIELD(key, member)                                                   \
    Field {                                                                  \
        key, [](const SimState& s) { return Fmt(s.member); },                \
            [](SimState& s, std::string_view t) { return Parse(t, s.member); } \
    }

// The order of the rows is the order of the words in the state line. Keys must stay unique,
// because ParseState would use the last row that matches.
const Field kFields[] = {
    FIELD("seq", seq),
    FIELD("type", type),
    FIELD("model", model),
    FIELD("answering", answering),
    FIELD("new_mcb", newMcb),
    FIELD("mcb_version", mcbVersion),
    FIELD("mcb_version_new", mcbVersionNew),
    FIELD("mcb_type_new", mcbTypeNew),
    FIELD("db_version_new", dbVersionNew),
    FIELD("db_version", dbVersion),
    FIELD("belt_rpm", beltRpm),
    FIELD("incline_adc", inclineAdc),
    FIELD("incline_flag", inclineFlag),
    FIELD("cadence", cadence),
    FIELD("ecb_counter", ecbCounter),
    FIELD("pwm", pwm),
    FIELD("calibration", calibration),
    FIELD("heart_rate", heartRate),
    FIELD("hw_status", hwStatus),
    FIELD("watts", watts),
    FIELD("mets", mets),
    FIELD("calories", calories),
    FIELD("virtual_mph", virtualMph),
    FIELD("safety_key_in", safetyKeyIn),
    FIELD("earphone", earphone),
    FIELD("earphone_volume", earphoneVolume),
    FIELD("volume", volume),
    FIELD("backlight", backlight),
    FIELD("suspended", suspended),
    FIELD("vandero_link", vanderoLink),
    FIELD("vandero_record", vanderoRecord),
    FIELD("dock", dock),
    FIELD("dock_flags", dockFlags),
};

#undef FIELD

// "any" is listed as a name so that a fault event may carry it; Consume falls back to that entry.
const char* const kFaultableReads[] = {
    "any", "GetMCBVersion", "GetMCBVersionNew", "GetMCBTypeNew", "GetDBBoardVersion", "GetDBBoardVersionNew",
    "GetSpeed", "GetIncline", "GetHeartRate", "GetECBCounterTarget", "GetHWStatus", "GetVanderoStatus",
    "GetIndctBrkCalData",
};

}  // namespace

std::string FormatState(const SimState& state) {
    std::string out;
    for (const Field& f : kFields) {
        if (!out.empty()) out += ' ';
        out += f.name;
        out += '=';
        out += f.get(state);
    }
    return out;
}

// Keys that are not in the text keep the value state came in with, so a partial line works as an
// update. If a key comes twice, the later word wins. An unknown key, a word without '=' or a
// refused value leaves state untouched, even when earlier words were good.
bool ParseState(std::string_view text, SimState& state) {
    SimState s = state;
    for (std::string_view word : SplitWords(text)) {
        size_t eq = word.find('=');
        if (eq == std::string_view::npos) return false;
        std::string_view key = word.substr(0, eq);
        const Field* field = nullptr;
        for (const Field& f : kFields)
            if (key == f.name) field = &f;
        if (!field || !field->set(s, word.substr(eq + 1))) return false;
    }
    state = s;
    return true;
}

// Ranges are not checked here: a key event with value 0 is written, but ParseEvent refuses it.
std::string FormatEvent(const SimEvent& e) {
    switch (e.kind) {
    case SimEvent::kKey:
        return "event key " + Num((long long)e.value) + (e.repeat ? " repeat" : " first");
    case SimEvent::kStatus:
        return "event status " + Num((long long)e.value);
    case SimEvent::kEarphone:
        return "event earphone " + Num((long long)e.value);
    case SimEvent::kFault:
        return "event fault " + e.name + " " + Num((long long)e.value) + " " + Num((long long)e.code);
    case SimEvent::kFaultClear:
        return "event fault-clear";
    }
    // Reached only for a kind outside the cases above; ParseEvent rejects this one-word line.
    return "event";
}

// The word count must match the kind exactly, so trailing words are refused. "event fault GetSpeed
// 2 5" gives name GetSpeed, value 2 (the count) and code 5.
bool ParseEvent(std::string_view line, SimEvent& event) {
    std::vector<std::string_view> w = SplitWords(line);
    if (w.size() < 2 || w[0] != "event") return false;
    long long v = 0, code = 0;
    SimEvent e{};
    if (w[1] == "key" && w.size() == 4 && ParseIntIn(w[2], 1, 127, v) && (w[3] == "first" || w[3] == "repeat")) {
        e.kind = SimEvent::kKey;
        e.repeat = w[3] == "repeat";
    } else if (w[1] == "status" && w.size() == 3 && ParseIntIn(w[2], 0, 0xFFFF, v)) {
        e.kind = SimEvent::kStatus;
    } else if (w[1] == "earphone" && w.size() == 3 && ParseIntIn(w[2], 0, 1, v)) {
        e.kind = SimEvent::kEarphone;
    } else if (w[1] == "fault" && w.size() == 5 && IsFaultableRead(w[2]) && ParseIntIn(w[3], 0, 1000000, v) &&
               ParseIntIn(w[4], 1, 255, code)) {
        e.kind = SimEvent::kFault;
        e.name = std::string(w[2]);
        e.code = (int)code;
    } else if (w[1] == "fault-clear" && w.size() == 2) {
        e.kind = SimEvent::kFaultClear;
    } else {
        return false;
    }
    e.value = (int)v;
    event = e;
    return true;
}

bool IsFaultableRead(std::string_view name) {
    for (const char* n : kFaultableReads)
        if (name == n) return true;
    return false;
}

// A new fault replaces the one under the same name; counts do not add up. A count of 0 removes it.
void CReadFaults::Set(const std::string& name, int count, int code) {
    if (count <= 0) _faults.erase(name);
    else _faults[name] = Fault{count, code};
}

// The read's own entry goes before "any", and one call uses up one count of one entry. With
// GetSpeed at count 2, code 5, and no "any" entry, three calls return 5, 5 and 0. Zero means no
// fault, which is distinct from parsed codes, as those start at 1.
int CReadFaults::Consume(std::string_view name) {
    for (std::string_view key : {name, std::string_view("any")}) {
        auto it = _faults.find(key);
        if (it == _faults.end()) continue;
        // Taken before the count drops, because erasing the entry invalidates the iterator.
        int code = it->second.code;
        if (--it->second.count <= 0) _faults.erase(it);
        return code;
    }
    return 0;
}

// Key, status and earphone events pass through without changing the faults.
void CReadFaults::Apply(const SimEvent& event) {
    if (event.kind == SimEvent::kFault) Set(event.name, event.value, event.code);
    else if (event.kind == SimEvent::kFaultClear) Clear();
}

}  // namespace plat::sim
