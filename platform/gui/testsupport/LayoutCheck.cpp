// Texts in their boxes and siblings apart, from the window tree and the text record.
#include "LayoutCheck.h"

#include "core/Codec.h"
#include "gui/Afx.h"
#include "gui/GdiText.h"
#include "gui/internal/TextTrace.h"
#include "gui/internal/WindowSystem.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <typeinfo>

namespace testsupport {

namespace {

// The record runs from the start of every program that checks layouts.
const bool g_traceStarted = (plat::SetTextTrace(true), true);

// Sibling windows meant to lie over each other, by C++ class (or window
// class for a window without a class-library object), either way round;
// "*" stands for any window.
struct AllowedOverlap {
    const char* one;
    const char* other;
    const char* why;
};
constexpr AllowedOverlap kAllowedOverlaps[] = {
    {"CMessagePopup", "*", "a popup covers the page it was opened on while it is up"},
    {"CQuestionPopup", "*", "a popup covers the page it was opened on while it is up"},
    {"CZoomPopup", "*", "a popup covers the page it was opened on while it is up"},
    {"CTextViewerPopup", "*", "a popup covers the page it was opened on while it is up"},
    {"CTimeZoneSelector", "*", "a popup covers the page it was opened on while it is up"},
    {"CKeyboard", "*", "the on-screen keyboard slides up over the page's lower part while a text is entered"},
    {"CPageOverlay", "*", "the safety-key overlay dims the whole page under it"},
    {"CHomeScreen::CLockCover", "*", "the screen lock's darkened picture covers the home page under its lock button"},
    {"CEngineeringTestScreen", "*", "the engineering tests take the whole screen over the settings page"},
    {"CMessageBanner", "CCourseVideoWnd", "a banner message is shown over the course video"},
    {"PlatformTouchCalibration", "*", "the touch calibration takes the whole screen over the program"},
};

// A finding as the failure shows it, and what of it stays when a window
// moves a pixel or two: the text and its window's class, or the classes
// (and captions) of the two windows. The open-faults list is keyed on that.
struct Finding {
    std::string key;
    std::string kind;  // what is wrong, in a few words
    std::string text;
};

std::string Narrow(const std::wstring& s) { return plat::ToUtf8(s); }

// A text on one line: its line ends and tabs written out.
std::string OneLine(const std::wstring& s) {
    std::string out;
    for (char c : Narrow(s)) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c != '\r') out += c;
    }
    return out;
}

std::string Demangled(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

// The C++ class of the window's object, else its window class.
std::string KindOf(HWND hwnd) {
    if (CWnd* w = CWnd::FromHandlePermanent(hwnd)) return Demangled(typeid(*w).name());
    plat::WindowFacts facts;
    return plat::GetWindowFacts(hwnd, &facts) ? Narrow(facts.className) : std::string("?");
}

std::string Rect(const RECT& r) {
    std::ostringstream s;
    s << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    return s.str();
}

// The window as a key names it: its class, and its caption when it has one.
std::string Named(HWND hwnd) {
    plat::WindowFacts facts;
    std::string name = KindOf(hwnd);
    if (plat::GetWindowFacts(hwnd, &facts) && !facts.text.empty()) name += " \"" + OneLine(facts.text) + "\"";
    return name;
}

std::string Describe(HWND hwnd) {
    plat::WindowFacts facts;
    if (!hwnd || !plat::GetWindowFacts(hwnd, &facts)) return "no window";
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    std::ostringstream s;
    s << KindOf(hwnd) << " [class \"" << Narrow(facts.className) << "\"";
    if (!facts.text.empty()) s << ", caption \"" << Narrow(facts.text) << "\"";
    if (facts.id) s << ", id " << facts.id;
    s << ", at " << Rect(r) << "]";
    return s.str();
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Intersect(const RECT& a, const RECT& b, RECT* out) {
    *out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    return out->left < out->right && out->top < out->bottom;
}

RECT ScreenRect() { return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}; }

// What of the window can show, in screen coordinates: its client area
// inside its ancestors' and the screen.
RECT ShowableArea(HWND hwnd) {
    RECT area = ScreenRect();
    for (HWND w = hwnd; w; w = ::GetParent(w)) {
        RECT client{};
        ::GetClientRect(w, &client);
        POINT origin{0, 0};
        ::ClientToScreen(w, &origin);
        RECT onScreen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        if (!Intersect(area, onScreen, &area)) return RECT{0, 0, 0, 0};
    }
    return area;
}

bool BoxIsAnchor(const plat::TracedText& t) {
    return (t.format & DT_NOCLIP) && (t.box.right <= t.box.left || t.box.bottom <= t.box.top);
}

// Across, the pen's advances must fit. Down, a clipped text must keep all
// its ink, an unclipped one its lines' cells: a glyph may reach a pixel past
// its own cell, as the face is drawn, without leaving the box it was given.
bool InBox(const plat::TracedText& t) {
    const RECT& down = (t.format & DT_NOCLIP) ? t.cells : t.extent;
    return t.extent.left >= t.box.left && t.extent.right <= t.box.right && down.top >= t.box.top &&
           down.bottom <= t.box.bottom;
}

bool FitsWindow(const plat::TracedText& t) { return Inside(t.extent, ShowableArea(t.window)); }

void CheckTexts(std::vector<Finding>& findings) {
    std::vector<plat::TracedText> texts = plat::TracedTextOnScreen();
    // One judgement per text drawn and place: a copy carried back to the
    // screen in another window's composition is the same text.
    std::erase_if(texts, [](const plat::TracedText& t) { return !t.window || !::IsWindowVisible(t.window); });
    std::vector<plat::TracedText> unique;
    for (const plat::TracedText& t : texts)
        if (std::none_of(unique.begin(), unique.end(),
                         [&](const plat::TracedText& u) { return u.id == t.id && SameRect(u.extent, t.extent); }))
            unique.push_back(t);

    const RECT screen = ScreenRect();
    for (const plat::TracedText& t : unique) {
        std::vector<std::string> reasons;
        std::string kind;
        if (!BoxIsAnchor(t) && !InBox(t)) {
            kind = (t.format & DT_NOCLIP) ? "runs out of its box" : "is cut by its box";
            reasons.push_back(kind + " " + Rect(t.box));
        }
        const RECT showable = ShowableArea(t.window);
        if (!Inside(t.extent, showable)) {
            // The same text in the same place, whole in another window: that
            // window's text seen through this one.
            const bool seenThrough = std::any_of(unique.begin(), unique.end(), [&](const plat::TracedText& o) {
                return o.window != t.window && o.text == t.text && SameRect(o.extent, t.extent) && FitsWindow(o);
            });
            if (!seenThrough) {
                if (kind.empty()) kind = "is cut by the window's edge";
                reasons.push_back("is cut by the window's edge " + Rect(showable));
            }
        }
        if (!Inside(t.extent, screen)) {
            if (kind.empty()) kind = "runs off the screen";
            reasons.push_back("runs off the screen " + Rect(screen));
        }
        if (reasons.empty()) continue;
        std::ostringstream s;
        s << "text \"" << OneLine(t.text) << "\" laid out in " << Rect(t.extent);
        if (t.format & DT_NOCLIP) s << " (its lines' cells " << Rect(t.cells) << ")";
        for (size_t i = 0; i < reasons.size(); ++i) s << (i ? " and " : " ") << reasons[i];
        s << " (" << t.lines << (t.lines == 1 ? " line" : " lines") << ") in " << Describe(t.window);
        findings.push_back({"text \"" + OneLine(t.text) + "\" in " + KindOf(t.window), "text " + kind, s.str()});
    }
}

bool Allowed(HWND a, HWND b) {
    const std::string ka = KindOf(a), kb = KindOf(b);
    for (const AllowedOverlap& o : kAllowedOverlaps)
        if ((ka == o.one && (kb == o.other || !std::strcmp(o.other, "*"))) ||
            (kb == o.one && (ka == o.other || !std::strcmp(o.other, "*"))))
            return true;
    return false;
}

void CheckSiblings(const std::vector<HWND>& siblings, std::vector<Finding>& findings) {
    std::vector<std::pair<HWND, RECT>> shown;
    for (HWND h : siblings) {
        if (!::IsWindowVisible(h)) continue;
        RECT r{};
        ::GetWindowRect(h, &r);
        if (r.right > r.left && r.bottom > r.top) shown.emplace_back(h, r);
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            RECT common;
            if (!Intersect(shown[i].second, shown[j].second, &common) || Allowed(shown[i].first, shown[j].first))
                continue;
            std::string one = Named(shown[i].first), other = Named(shown[j].first);
            if (other < one) std::swap(one, other);
            findings.push_back({"overlap " + one + " and " + other, "windows overlap",
                                "windows overlap in " + Rect(common) + ": " + Describe(shown[i].first) + " over " +
                                    Describe(shown[j].first)});
        }
    for (const auto& [h, r] : shown) {
        plat::WindowFacts facts;
        if (plat::GetWindowFacts(h, &facts)) CheckSiblings(facts.children, findings);
    }
}

std::vector<Finding> AllFindings() {
    std::vector<Finding> findings;
    CheckTexts(findings);
    plat::WindowFacts screen;
    plat::GetWindowFacts(nullptr, &screen);
    CheckSiblings(screen.children, findings);
    return findings;
}

// One line of the open-faults list: "<scene> | <key> | <reason>".
struct OpenFault {
    std::string scene, key, reason, line;
};

constexpr const char* kSeparator = " | ";

bool ReadOpenList(const std::string& path, std::vector<OpenFault>* faults) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t first = line.find(kSeparator), last = line.rfind(kSeparator);
        if (first == std::string::npos || last == first) {
            faults->push_back({"", "", "", line});  // reported as not understood
            continue;
        }
        faults->push_back(
            {line.substr(0, first), line.substr(first + 3, last - first - 3), line.substr(last + 3), line});
    }
    return true;
}

// Appends in one write, so that test programs running side by side keep
// their lines whole.
void Append(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    const ssize_t written = ::write(fd, text.data(), text.size());
    (void)written;
    ::close(fd);
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::vector<std::string> LayoutFindings() {
    std::vector<std::string> texts;
    for (const Finding& f : AllFindings()) texts.push_back(f.text);
    return texts;
}

::testing::AssertionResult ScreenLayoutHolds(const std::string& reference) {
    return ScreenLayoutHolds(reference, VELMORA_LAYOUT_OPEN_LIST);
}

::testing::AssertionResult ScreenLayoutHolds(const std::string& reference, const std::string& openList) {
    (void)g_traceStarted;
    const std::string scene = std::filesystem::path(reference).stem().string();
    const std::vector<Finding> findings = AllFindings();
    if (const std::string path = Env("VELMORA_LAYOUT_FINDINGS"); !path.empty() && !findings.empty()) {
        std::string lines;
        for (const Finding& f : findings) lines += scene + ": " + f.text + "\n";
        Append(path, lines);
    }

    std::vector<OpenFault> listed;
    const bool listRead = ReadOpenList(openList, &listed);
    std::erase_if(listed, [&](const OpenFault& o) { return !o.line.empty() && !o.scene.empty() && o.scene != scene; });

    if (const std::string path = Env("VELMORA_LAYOUT_OPEN_WRITE"); !path.empty()) {
        // The list made again: this scene's findings, with the reasons
        // written for them before; a new one says what it is.
        std::set<std::string> lines;
        for (const Finding& f : findings) {
            auto was = std::find_if(listed.begin(), listed.end(), [&](const OpenFault& o) { return o.key == f.key; });
            lines.insert(scene + kSeparator + f.key + kSeparator + (was != listed.end() ? was->reason : f.kind));
        }
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        if (!text.empty()) Append(path, text);
        return ::testing::AssertionSuccess();
    }

    std::vector<const Finding*> fresh;
    for (const Finding& f : findings)
        if (std::none_of(listed.begin(), listed.end(), [&](const OpenFault& o) { return o.key == f.key; }))
            fresh.push_back(&f);
    std::vector<const OpenFault*> gone;
    for (const OpenFault& o : listed)
        if (o.scene.empty() ||
            std::none_of(findings.begin(), findings.end(), [&](const Finding& f) { return f.key == o.key; }))
            gone.push_back(&o);
    if (listRead && fresh.empty() && gone.empty()) return ::testing::AssertionSuccess();

    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << scene << ":";
    if (!listRead) failure << " the list of open layout faults " << openList << " cannot be read;";
    if (!fresh.empty()) failure << " " << fresh.size() << " layout findings";
    for (const Finding* f : fresh) failure << "\n  " << f->text;
    for (const OpenFault* o : gone)
        failure << "\n  " << (o->scene.empty() ? "not understood, in " : "no longer found: remove from ") << openList
                << " the line: " << o->line;
    return failure;
}

}  // namespace testsupport
