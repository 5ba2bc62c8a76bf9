// Texts in their boxes and clear of controls, siblings apart and painted, from a layout scene.
#include "LayoutCheck.h"

#include "LookCheck.h"
#include "core/Codec.h"
#include "gui/GdiText.h"
#include "gui/internal/Compose.h"
#include "gui/internal/TextTrace.h"
#include "gui/internal/VideoOverlay.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

namespace testsupport {

namespace {

using plat::LayoutScene;
using plat::SceneWindow;
using plat::TracedText;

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

// Popups among those that ask a question with buttons and, showing none,
// give a notice while the page goes on under them (the heart-rate notice):
// a notice leaves the page's buttons free.
constexpr const char* kNoticesWhenButtonless[] = {"CQuestionPopup"};

// A finding as the failure shows it, and what of it stays when a window
// moves a pixel or two: the text and its window's class, or the classes
// (and captions) of the windows. The open-faults list is keyed on that.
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

// A text as a key names it: on one line, its first kKeyChars characters.
constexpr size_t kKeyChars = 40;
std::string KeyText(const std::wstring& s) {
    return s.size() <= kKeyChars ? OneLine(s) : OneLine(s.substr(0, kKeyChars)) + "...";
}

std::string Rect(const RECT& r) {
    std::ostringstream s;
    s << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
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

long Area(const plat::Region& region) {
    long area = 0;
    for (const RECT& r : region.Rects()) area += (long)(r.right - r.left) * (r.bottom - r.top);
    return area;
}

bool BoxIsAnchor(const TracedText& t) {
    return (t.format & DT_NOCLIP) && (t.box.right <= t.box.left || t.box.bottom <= t.box.top);
}

// Across, the pen's advances must fit. Down, a clipped text must keep all
// its ink, an unclipped one its lines' cells: a glyph may reach a pixel past
// its own cell, as the face is drawn, without leaving the box it was given.
bool InBox(const TracedText& t) {
    const RECT& down = (t.format & DT_NOCLIP) ? t.cells : t.extent;
    return t.extent.left >= t.box.left && t.extent.right <= t.box.right && down.top >= t.box.top &&
           down.bottom <= t.box.bottom;
}

// A window with the video colour key on this share of its surroundings stands in the video picture.
constexpr int kVideoAroundPercent = 90;
// Corners no further apart than this in any channel are one ground.
constexpr int kCornerShade = 16;
// Captions whose cells start this close in height stand in one row.
constexpr LONG kRowSlack = 2;
// A row of a wrapped text shorter than a kShortRowParts-th of its box ends too early.
constexpr int kShortRowParts = 4;
// Two neighbours of a row read as one when their gap is a kApartFactor-th
// or less of each other gap of the row and at most kApartSpaces spaces.
constexpr LONG kApartFactor = 3, kApartSpaces = 3;
// A caption's face in its button's picture: neighbours at most kFaceShade
// apart, among the pixels up to kFaceMargin round its ink; an area with
// kCrossPixels or more past that margin is the picture's, not the glyphs'.
constexpr int kFaceShade = 8, kFaceMargin = 3;
constexpr long kCrossPixels = 12;
// A line beside a text: kLineGap to kLineReach pixels off its ink on both
// sides, one colour (within kLineShade), at least kLineContrast apart from
// the pixels kLineSpan rows above and below.
constexpr int kLineGap = 3, kLineReach = 15, kLineShade = 6, kLineContrast = 12, kLineSpan = 3;
// A text of several lines in a control keeps its ink inside its box's top
// and bottom (the field's border) though its lines' cells may be all it
// is judged by, and the lines of a text in a Chinese or Japanese face stand
// at least kRowGap pixel rows apart.
constexpr int kBorderClear = 0, kRowGap = 1;
// Two lines of the picture, more than kCrossApart pixels apart, that run
// into a control from one side, at least kCrossInset pixels inside its other
// edges, over kCrossReach pixels outside it, and stop at its edge: the end
// of a frame (a field) under the control's picture.
constexpr int kCrossInset = 4, kCrossReach = 12, kCrossApart = 4;

int Contrast(plat::Bgrx a, plat::Bgrx b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)));
    return most;
}

bool Meets(const plat::Region& region, const RECT& rect) {
    RECT common;
    return std::any_of(region.Rects().begin(), region.Rects().end(),
                       [&](const RECT& r) { return Intersect(r, rect, &common); });
}

// ---- empty boxes, from the screen's pixels ----
//
// A box is an area of one colour (neighbouring pixels at most kBoxShade apart
// in each channel, so that a gentle gradient stays one area) that an edge
// closes all round: it touches no side of the screen, fills most of its
// bounds (rounded corners aside) and holds no other area inside its bounds
// less a border of kBoxBorder pixels (what of its surroundings reaches in at
// its rounded corners is none). Nothing is drawn in it: no text, no
// picture, no line. Areas smaller than kMinBox (a chart's cell, a marker)
// or larger than a twelfth of the screen (a page's ground, a video pane)
// are no boxes; nor are long thin areas (a track, a rule), the video colour
// key, bright areas (a gauge's bar), the bands of a striped area, the cells
// of a grid or a chart, and (the judge leaves them out) the gaps between
// windows and the insides of letters.
constexpr int kBoxShade = 2;
constexpr int kBoxBorder = 3;
// A box's rounded corners reach this far along its sides.
constexpr int kBoxCorner = 12;
constexpr SIZE kMinBox{20, 16};
// A long thin area is a rule, a track or a bar: no box.
constexpr int kBoxLongest = 10;
constexpr int kBoxFillPercent = 85;
// Cells of a grid: at most kGridGap apart, their sizes within kGridSlack.
constexpr int kGridGap = 3;
constexpr LONG kGridSlack = 2;
// Boxes are dark wells and panels: the brightest channel at most this
// (a gauge's, a chart's or a full level's bar is brighter, and is no box).
constexpr int kBoxDarkest = 0x60;
// A striped area's bands: past a line of at most kStripeLine pixels, within kStripeShade.
constexpr int kStripeLine = 2, kStripeShade = 6;
// A box this close to an edge of its window or of a child window is a gap
// between windows, not a box drawn.
constexpr LONG kWindowEdgeGap = 2;

// An area that goes on past a thin line on two opposite sides (the same
// colour a line's width beyond its top and bottom, or its left and right)
// is a band of a striped area, not a box.
bool Striped(const plat::PngImage& picture, const RECT& r, plat::Bgrx colour) {
    auto like = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
        return Contrast(picture.pixels[(size_t)y * picture.width + x], colour) <= kStripeShade;
    };
    auto beyond = [&](int x, int y, int dx, int dy) {
        return like(x + dx * kStripeLine, y + dy * kStripeLine) ||
               like(x + dx * (kStripeLine + 1), y + dy * (kStripeLine + 1));
    };
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    return (beyond(cx, r.top - 1, 0, -1) && beyond(cx, r.bottom, 0, 1)) ||
           (beyond(r.left - 1, cy, -1, 0) && beyond(r.right, cy, 1, 0));
}

struct EmptyBox {
    RECT bounds;
    plat::Bgrx colour;
};

struct ShadeArea {
    RECT bounds;
    long pixels = 0;
    bool edge = false;
    plat::Bgrx seed = 0;
};

bool SameSize(const RECT& a, const RECT& b) {
    return std::abs((a.right - a.left) - (b.right - b.left)) <= kGridSlack &&
           std::abs((a.bottom - a.top) - (b.bottom - b.top)) <= kGridSlack;
}

bool Encloses(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Whether area `id` is a piece of something larger rather than a box: a
// cell of a grid (an area of its size a line's width away, beside it: the
// month's cells, a gauge's track between its lines), or a part of a drawing
// that another large area touches from beside (a bar's filled and empty
// parts, the gap between two bars).
bool PartOfSomething(const std::vector<int>& label, const std::vector<ShadeArea>& areas, int id, int width,
                     int height) {
    const RECT& r = areas[(size_t)id].bounds;
    auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= width || y >= height ? -1 : label[(size_t)y * width + x];
    };
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int d = 1; d <= kGridGap + 1; ++d)
        for (const int other :
             {at(cx, r.top - d), at(cx, r.bottom - 1 + d), at(r.left - d, cy), at(r.right - 1 + d, cy)})
            if (other >= 0 && other != id && SameSize(areas[(size_t)other].bounds, r)) return true;
    const long large = areas[(size_t)id].pixels / 4;
    auto beside = [&](int x, int y) {
        const int other = at(x, y);
        return other >= 0 && other != id && areas[(size_t)other].pixels >= large &&
               !Encloses(areas[(size_t)other].bounds, r);
    };
    for (int x = r.left; x < r.right; ++x)
        if (beside(x, r.top - 1) || beside(x, r.bottom)) return true;
    for (int y = r.top; y < r.bottom; ++y)
        if (beside(r.left - 1, y) || beside(r.right, y)) return true;
    return false;
}

// The areas of one colour in `within` of the picture (neighbouring pixels
// at most `shade` apart in each channel), each pixel's area in `label`
// (row by row over `within`); an area's edge flag says it touches a side
// of `within`.
std::vector<ShadeArea> ShadeAreas(const plat::PngImage& picture, const RECT& within, int shade,
                                  std::vector<int>* label) {
    const int left = within.left, top = within.top;
    const int width = within.right - within.left, height = within.bottom - within.top;
    std::vector<ShadeArea> areas;
    label->assign((size_t)std::max(width, 0) * std::max(height, 0), -1);
    std::vector<int> stack;
    auto pixel = [&](int at) { return picture.pixels[(size_t)(top + at / width) * picture.width + left + at % width]; };
    for (int start = 0; start < width * height; ++start) {
        if ((*label)[(size_t)start] >= 0) continue;
        const int id = (int)areas.size();
        ShadeArea area;
        area.bounds =
            RECT{left + start % width, top + start / width, left + start % width + 1, top + start / width + 1};
        area.seed = pixel(start);
        (*label)[(size_t)start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % width, y = at / width;
            ++area.pixels;
            area.bounds = RECT{std::min(area.bounds.left, (LONG)(left + x)), std::min(area.bounds.top, (LONG)(top + y)),
                               std::max(area.bounds.right, (LONG)(left + x) + 1),
                               std::max(area.bounds.bottom, (LONG)(top + y) + 1)};
            area.edge = area.edge || x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const plat::Bgrx here = pixel(at);
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
                const int to = n[1] * width + n[0];
                if ((*label)[(size_t)to] >= 0 || Contrast(here, pixel(to)) > shade) continue;
                (*label)[(size_t)to] = id;
                stack.push_back(to);
            }
        }
        areas.push_back(area);
    }
    return areas;
}

std::vector<EmptyBox> EmptyBoxesIn(const plat::PngImage& picture) {
    const int width = picture.width, height = picture.height;
    std::vector<EmptyBox> boxes;
    if (width <= 0 || height <= 0) return boxes;
    std::vector<int> label;
    const std::vector<ShadeArea> areas = ShadeAreas(picture, RECT{0, 0, width, height}, kBoxShade, &label);
    const long largest = (long)width * height / 12;
    const plat::Bgrx videoKey = plat::ColorToBgrx(plat::kVideoColorKey);
    for (size_t id = 0; id < areas.size(); ++id) {
        const ShadeArea& a = areas[id];
        const int w = a.bounds.right - a.bounds.left, h = a.bounds.bottom - a.bounds.top;
        if (a.edge || w < kMinBox.cx || h < kMinBox.cy || (long)w * h > largest || w > h * kBoxLongest ||
            h > w * kBoxLongest || a.pixels * 100 < (long)w * h * kBoxFillPercent || (a.seed & 0xFFFFFFu) == videoKey ||
            Contrast(a.seed & 0xFFFFFFu, 0) > kBoxDarkest || Striped(picture, a.bounds, a.seed))
            continue;
        // Something drawn in it is an area inside its bounds; the rounded
        // corners of a box large enough for them (what lies round it reaching
        // in, the edge's blended pixels) are none. A narrow strip (the part
        // of a tile that a popup leaves) has no such corners.
        bool holds = false;
        const RECT& r = a.bounds;
        const bool rounded = w >= kBoxCorner * 3 && h >= kBoxCorner * 3;
        for (int y = r.top + kBoxBorder; y < r.bottom - kBoxBorder && !holds; ++y)
            for (int x = r.left + kBoxBorder; x < r.right - kBoxBorder && !holds; ++x) {
                const bool corner = rounded && (x - r.left < kBoxCorner || r.right - 1 - x < kBoxCorner) &&
                                    (y - r.top < kBoxCorner || r.bottom - 1 - y < kBoxCorner);
                const int other = label[(size_t)y * width + x];
                holds = other != (int)id && !corner && Encloses(r, areas[(size_t)other].bounds);
            }
        if (!holds && !PartOfSomething(label, areas, (int)id, width, height))
            boxes.push_back(EmptyBox{a.bounds, a.seed});
    }
    // A cell of a grid or a chart (a gauge's track between its lines, the
    // bars and the gaps between them) has a neighbour of its kind a line's
    // width away: no box.
    auto meets = [](LONG a0, LONG a1, LONG b0, LONG b1) { return a0 < b1 && b0 < a1; };
    auto near = [](LONG end, LONG start) { return start - end >= 0 && start - end <= kGridGap; };
    std::vector<EmptyBox> alone;
    for (const EmptyBox& b : boxes)
        if (std::none_of(boxes.begin(), boxes.end(), [&](const EmptyBox& o) {
                const RECT &r = b.bounds, &q = o.bounds;
                return &o != &b &&
                       ((meets(r.left, r.right, q.left, q.right) && (near(r.bottom, q.top) || near(q.bottom, r.top))) ||
                        (meets(r.top, r.bottom, q.top, q.bottom) && (near(r.right, q.left) || near(q.right, r.left))));
            }))
            alone.push_back(b);
    return alone;
}

// Judges one scene.
class Judge {
public:
    // `picture`: the screen as the scene's moment showed it.
    Judge(const LayoutScene& scene, const plat::PngImage& picture) : _scene(scene), _picture(picture) {}

    std::vector<Finding> Findings() {
        std::vector<Finding> findings;
        CheckTexts(findings);
        CheckTextsRunTogether(findings);
        CheckEarlyWraps(findings);
        CheckRowFonts(findings);
        CheckTextFloor(findings);
        CheckCaptionsApart(findings);
        CheckLinesInBox(findings);
        CheckLinesClearOfTheirBox(findings);
        CheckRowsApart(findings);
        CheckCaptionsOnTheirPicture(findings);
        CheckTextsOnLines(findings);
        CheckTextsUnderChildren(findings);
        CheckSiblings(_scene.top, findings);
        CheckControlsAcrossBorders(findings);
        CheckShowThrough(findings);
        CheckEmptyBoxes(findings);
        CheckRectanglesOverVideo(findings);
        return findings;
    }

private:
    const SceneWindow* Window(HWND hwnd) const { return hwnd ? _scene.Find(hwnd) : nullptr; }
    bool Visible(HWND hwnd) const {
        const SceneWindow* w = Window(hwnd);
        return w && w->visible;
    }
    std::string KindOf(HWND hwnd) const {
        const SceneWindow* w = Window(hwnd);
        return w ? w->kind : "?";
    }
    RECT Showable(HWND hwnd) const {
        const SceneWindow* w = Window(hwnd);
        return w ? w->showable : RECT{0, 0, 0, 0};
    }

    // The window as a key names it: its class, and its caption when it has one.
    std::string Named(HWND hwnd) const {
        const SceneWindow* w = Window(hwnd);
        if (!w) return "a window since closed";
        std::string name = w->kind;
        if (!w->caption.empty()) name += " \"" + OneLine(w->caption) + "\"";
        return name;
    }

    std::string Describe(HWND hwnd) const {
        const SceneWindow* w = Window(hwnd);
        if (!w) return "no window";
        std::ostringstream s;
        s << w->kind << " [class \"" << Narrow(w->className) << "\"";
        if (!w->caption.empty()) s << ", caption \"" << Narrow(w->caption) << "\"";
        if (w->id) s << ", id " << w->id;
        s << ", at " << Rect(w->rect) << "]";
        return s.str();
    }

    bool Allowed(HWND a, HWND b) const {
        const std::string ka = KindOf(a), kb = KindOf(b);
        for (const AllowedOverlap& o : kAllowedOverlaps)
            if ((ka == o.one && (kb == o.other || !std::strcmp(o.other, "*"))) ||
                (kb == o.one && (ka == o.other || !std::strcmp(o.other, "*"))))
                return true;
        return false;
    }

    bool FitsWindow(const TracedText& t) const { return Inside(t.extent, Showable(t.window)); }

    std::string TextAt(const TracedText& t) const {
        std::ostringstream s;
        s << "text \"" << OneLine(t.text) << "\" laid out in " << Rect(t.extent);
        if (t.format & DT_NOCLIP) s << " (its lines' cells " << Rect(t.cells) << ")";
        return s.str();
    }

    // The texts that show, one judgement per text drawn and place: a copy
    // carried back to the screen in another window's composition is the same text.
    std::vector<TracedText> ShownTexts() const {
        std::vector<TracedText> unique;
        for (const TracedText& t : _scene.texts)
            if (!t.shown.IsEmpty() && Visible(t.window) &&
                std::none_of(unique.begin(), unique.end(),
                             [&](const TracedText& u) { return u.id == t.id && SameRect(u.extent, t.extent); }))
                unique.push_back(t);
        return unique;
    }

    void CheckTexts(std::vector<Finding>& findings) const {
        const std::vector<TracedText> unique = ShownTexts();
        for (const TracedText& t : unique) {
            std::vector<std::string> reasons;
            std::string kind;
            if (!BoxIsAnchor(t) && !InBox(t)) {
                kind = (t.format & DT_NOCLIP) ? "runs out of its box" : "is cut by its box";
                reasons.push_back(kind + " " + Rect(t.box));
            }
            const RECT showable = Showable(t.window);
            if (!Inside(t.extent, showable)) {
                // The same text in the same place, whole in another window: that
                // window's text seen through this one.
                const bool seenThrough = std::any_of(unique.begin(), unique.end(), [&](const TracedText& o) {
                    return o.window != t.window && o.text == t.text && SameRect(o.extent, t.extent) && FitsWindow(o);
                });
                if (!seenThrough) {
                    if (kind.empty()) kind = "is cut by the window's edge";
                    reasons.push_back("is cut by the window's edge " + Rect(showable));
                }
            }
            if (!Inside(t.extent, _scene.screen)) {
                if (kind.empty()) kind = "runs off the screen";
                reasons.push_back("runs off the screen " + Rect(_scene.screen));
            }
            if (reasons.empty()) continue;
            std::ostringstream s;
            s << TextAt(t);
            for (size_t i = 0; i < reasons.size(); ++i) s << (i ? " and " : " ") << reasons[i];
            s << " (" << t.lines << (t.lines == 1 ? " line" : " lines") << ") in " << Describe(t.window);
            findings.push_back({"text \"" + KeyText(t.text) + "\" in " + KindOf(t.window), "text " + kind, s.str()});
        }
    }

    // Two different texts whose ink meets where both show: one runs into the other.
    void CheckTextsRunTogether(std::vector<Finding>& findings) const {
        const std::vector<TracedText> unique = ShownTexts();
        for (size_t i = 0; i < unique.size(); ++i)
            for (size_t j = i + 1; j < unique.size(); ++j) {
                const TracedText &a = unique[i], &b = unique[j];
                RECT common;
                if (a.text == b.text || !Intersect(a.extent, b.extent, &common) || !Meets(a.shown, common) ||
                    !Meets(b.shown, common))
                    continue;
                std::string one = "\"" + KeyText(a.text) + "\" in " + KindOf(a.window);
                std::string other = "\"" + KeyText(b.text) + "\" in " + KindOf(b.window);
                if (other < one) std::swap(one, other);
                findings.push_back({"texts " + one + " and " + other, "texts run together",
                                    TextAt(a) + " in " + Describe(a.window) + " and " + TextAt(b) + " in " +
                                        Describe(b.window) + " run together in " + Rect(common)});
            }
    }

    // A row broken off too early: one the layout wrapped when it had used
    // less than a quarter of its box (the row after it took a word too long
    // for the rest), or such a short row between a full one and the next,
    // ending no sentence: the rest of a line that was broken before it came
    // into the box (a text that carries its own line ends).
    static bool EndsSentence(const std::wstring& row) {
        const size_t last = row.find_last_not_of(L' ');
        return last != std::wstring::npos && std::wcschr(L".!?:;\u3002\uFF01\uFF1F\uFF1A\uFF0E", row[last]);
    }

    void CheckEarlyWraps(std::vector<Finding>& findings) const {
        for (const TracedText& t : ShownTexts()) {
            const int boxWidth = t.box.right - t.box.left;
            for (size_t i = 0; i + 1 < t.rows.size(); ++i) {
                const plat::TracedRow& row = t.rows[i];
                const std::wstring chars = t.text.substr((size_t)row.start, (size_t)(row.end - row.start));
                const bool shortRow = row.width > 0 && row.width * kShortRowParts < boxWidth;
                const bool brokenOff =
                    row.wrapped || (i > 0 && !row.wrapped && t.rows[i + 1].width > 0 &&
                                    t.rows[i - 1].width * kShortRowParts >= boxWidth * 3 && !EndsSentence(chars));
                if (!shortRow || !brokenOff) continue;
                std::ostringstream s;
                s << TextAt(t) << " breaks a row off after \"" << OneLine(chars) << "\", " << row.width << " of "
                  << boxWidth << " pixels, before a row of " << t.rows[i + 1].width << " (row " << i + 1 << " of "
                  << t.rows.size() << ") in " << Describe(t.window);
                findings.push_back({"text \"" + KeyText(t.text) + "\" in " + KindOf(t.window) + " breaks a row off",
                                    "text breaks a row off", s.str()});
                break;
            }
        }
    }

    // Captions of one row: the texts of one window, or of like buttons side
    // by side, whose lines' cells start at one height, left to right.
    struct Row {
        std::string group;
        LONG top;
        std::vector<const TracedText*> texts;
    };
    std::vector<Row> Rows(const std::vector<TracedText>& shown) const {
        std::vector<Row> rows;
        for (const TracedText& t : shown) {
            const SceneWindow* w = Window(t.window);
            if (!w || t.fontHeight <= 0) continue;
            std::ostringstream group;
            if (IsButton(*w)) group << "buttons " << w->kind << " of " << (uintptr_t)w->parent;
            else group << "window " << (uintptr_t)w->hwnd;
            auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
                return r.group == group.str() && std::abs(r.top - t.cells.top) <= kRowSlack;
            });
            if (row == rows.end()) rows.push_back(Row{group.str(), t.cells.top, {&t}});
            else row->texts.push_back(&t);
        }
        for (Row& row : rows)
            std::sort(row.texts.begin(), row.texts.end(),
                      [](const TracedText* a, const TracedText* b) { return a->extent.left < b->extent.left; });
        return rows;
    }

    // Captions of one row drawn in a smaller font than the row's others,
    // three or more of them.
    void CheckRowFonts(std::vector<Finding>& findings) const {
        const std::vector<TracedText> unique = ShownTexts();
        for (const Row& row : Rows(unique)) {
            if (row.texts.size() < 3) continue;
            std::map<int, int> heights;
            for (const TracedText* t : row.texts) ++heights[t->fontHeight];
            const int usual = std::max_element(heights.begin(), heights.end(), [](auto& a, auto& b) {
                                  return a.second < b.second;
                              })->first;
            if (heights[usual] * 2 <= (int)row.texts.size()) continue;  // no size most of them share
            for (const TracedText* t : row.texts) {
                if (t->fontHeight >= usual) continue;
                std::ostringstream s;
                s << TextAt(*t) << " is drawn in a font " << t->fontHeight << " pixels high, the others of its row "
                  << usual << ", in " << Describe(t->window);
                findings.push_back(
                    {"text \"" + KeyText(t->text) + "\" in " + KindOf(t->window) + " smaller than its row",
                     "text smaller than its row", s.str()});
            }
        }
    }

    // A text drawn in a font smaller than a person reads.
    void CheckTextFloor(std::vector<Finding>& findings) const {
        for (const TracedText& t : ShownTexts()) {
            const int floor = t.charset == ANSI_CHARSET ? kTextFloorLatin : kTextFloorCjk;
            if (t.fontHeight <= 0 || t.fontHeight >= floor) continue;
            std::ostringstream s;
            s << TextAt(t) << " is drawn in a font " << t.fontHeight << " pixels high, below the floor of " << floor
              << ", in " << Describe(t.window);
            findings.push_back({"text \"" + KeyText(t.text) + "\" in " + KindOf(t.window) + " below the floor",
                                "text below the floor", s.str()});
        }
    }

    // Two neighbours of a row that one window draws (captions under a bar's
    // buttons, labels) which read as one: the gap between them narrower than
    // a space of their face, or within kApartSpaces spaces and a
    // kApartFactor-th or less of every other gap of the row ("Programmes
    // classiques Burst 8" in a bar whose other captions stand far apart).
    // Captions inside buttons side by side have the buttons' edges between them.
    void CheckCaptionsApart(std::vector<Finding>& findings) const {
        const std::vector<TracedText> unique = ShownTexts();
        for (const Row& row : Rows(unique)) {
            if (row.group.rfind("window ", 0) != 0) continue;
            std::vector<LONG> gaps;
            for (size_t i = 0; i + 1 < row.texts.size(); ++i)
                gaps.push_back(row.texts[i + 1]->extent.left - row.texts[i]->extent.right);
            for (size_t i = 0; i < gaps.size(); ++i) {
                const TracedText &a = *row.texts[i], &b = *row.texts[i + 1];
                // Texts over each other run together (CheckTextsRunTogether).
                if (gaps[i] < 0) continue;
                const int space = std::min(a.spaceWidth, b.spaceWidth);
                LONG others = -1;
                for (size_t j = 0; j < gaps.size(); ++j)
                    if (j != i) others = others < 0 ? gaps[j] : std::min(others, gaps[j]);
                const bool underSpace = gaps[i] < space;
                if (!underSpace && (others <= 0 || gaps[i] * kApartFactor > others || gaps[i] > space * kApartSpaces))
                    continue;
                std::ostringstream s;
                s << TextAt(a) << " and " << TextAt(b) << " stand " << gaps[i] << " pixels apart, ";
                if (underSpace) s << "less than a space of their face (" << space << ")";
                else s << "the other gaps of their row " << others << " or more";
                s << ", in " << Describe(a.window);
                findings.push_back({"captions \"" + KeyText(a.text) + "\" and \"" + KeyText(b.text) + "\" in " +
                                        KindOf(a.window) + " too close",
                                    "captions too close", s.str()});
            }
        }
    }

    // A text of more lines than its box holds: a wrapped or broken text
    // whose lines stand taller than the box it was given, though its ink may
    // squeeze into it (the lines pressed against the box's edges).
    void CheckLinesInBox(std::vector<Finding>& findings) const {
        for (const TracedText& t : ShownTexts()) {
            int lines = 0;
            for (size_t i = 0; i < t.rows.size(); ++i)
                if (t.rows[i].width > 0) lines = (int)i + 1;
            if (lines < 2 || t.fontHeight <= 0 || BoxIsAnchor(t) || !InBox(t)) continue;
            const int holds = (t.box.bottom - t.box.top) / t.fontHeight;
            if (lines <= holds) continue;
            std::ostringstream s;
            s << TextAt(t) << " has " << lines << " lines of " << t.fontHeight << " pixels in its box " << Rect(t.box)
              << ", which holds " << holds << ", in " << Describe(t.window);
            findings.push_back({"text \"" + KeyText(t.text) + "\" in " + KindOf(t.window) + " more lines than its box",
                                "text of more lines than its box holds", s.str()});
        }
    }

    // The rows of a text that have ink.
    static int InkedRows(const TracedText& t) {
        return (int)std::count_if(t.rows.begin(), t.rows.end(),
                                  [](const plat::TracedRow& r) { return r.inkBottom > r.inkTop; });
    }

    // A text of two or more lines in a control (a field, a button) whose
    // ink passes the top or bottom of its box (its cells inside it: the
    // Latin letters of a Chinese or Japanese face): its lines fill the
    // one-line field to its border, where one line leaves room.
    void CheckLinesClearOfTheirBox(std::vector<Finding>& findings) const {
        for (const TracedText& t : ShownTexts()) {
            const SceneWindow* w = Window(t.window);
            if (!w || !IsButton(*w) || InkedRows(t) < 2 || BoxIsAnchor(t) || !InBox(t)) continue;
            const LONG above = t.extent.top - t.box.top, below = t.box.bottom - t.extent.bottom;
            if (above >= kBorderClear && below >= kBorderClear) continue;
            std::ostringstream s;
            s << TextAt(t) << " has " << InkedRows(t) << " lines, " << above << " and " << below
              << " pixel rows clear of its box " << Rect(t.box) << "'s top and bottom, in " << Describe(t.window);
            findings.push_back({"text \"" + KeyText(t.text) + "\" in " + KindOf(t.window) + " lines touch its box",
                                "text's lines touch its box", s.str()});
        }
    }

    // Two lines of one text in a Chinese or Japanese face with no pixel row
    // between their ink: those faces fill their cell, so lines one cell
    // apart touch.
    void CheckRowsApart(std::vector<Finding>& findings) const {
        for (const TracedText& t : ShownTexts()) {
            if (t.charset == ANSI_CHARSET) continue;
            const plat::TracedRow* last = nullptr;
            for (size_t i = 0; i < t.rows.size(); ++i) {
                const plat::TracedRow& row = t.rows[i];
                if (row.inkBottom <= row.inkTop) continue;
                if (last && row.inkTop - last->inkBottom < kRowGap) {
                    std::ostringstream s;
                    s << TextAt(t) << ": its line " << i << " and the one above it stand "
                      << row.inkTop - last->inkBottom << " pixel rows apart, lines of " << t.fontHeight
                      << " pixels, in " << Describe(t.window);
                    findings.push_back({"text \"" + KeyText(t.text) + "\" in " + KindOf(t.window) + " lines touch",
                                        "text's lines touch", s.str()});
                    break;
                }
                last = &row;
            }
        }
    }

    // A caption across a line of its own button's picture: a ring, an edge,
    // the ground round the button's shape. In the button's rectangle of the
    // screen the caption stands on one area of one colour (its face: the
    // area most pixels round its ink belong to, a gentle gradient included);
    // another area that reaches into the ink's rectangle and runs on well
    // past it is a line of the picture under the text.
    void CheckCaptionsOnTheirPicture(std::vector<Finding>& findings) const {
        if (_picture.width <= 0) return;
        for (const TracedText& t : ShownTexts()) {
            const SceneWindow* w = Window(t.window);
            RECT within;
            // A caption partly under another window (a popup's edge) is
            // judged where it shows whole.
            if (!w || !IsButton(*w) || !Intersect(w->rect, RECT{0, 0, _picture.width, _picture.height}, &within) ||
                !Inside(t.extent, within) ||
                Area(ShownAnywhere(t)) < (long)(t.extent.right - t.extent.left) * (t.extent.bottom - t.extent.top))
                continue;
            std::vector<int> label;
            const std::vector<ShadeArea> areas = ShadeAreas(_picture, within, kFaceShade, &label);
            const RECT& ink = t.extent;
            const RECT round{std::max(ink.left - kFaceMargin, within.left), std::max(ink.top - kFaceMargin, within.top),
                             std::min(ink.right + kFaceMargin, within.right),
                             std::min(ink.bottom + kFaceMargin, within.bottom)};
            const int width = within.right - within.left;
            auto areaAt = [&](LONG x, LONG y) { return label[(size_t)(y - within.top) * width + (x - within.left)]; };
            // Per area: its pixels round the ink, in the ink's rectangle, and past the margin.
            std::map<int, long> near, in, past;
            for (LONG y = within.top; y < within.bottom; ++y)
                for (LONG x = within.left; x < within.right; ++x) {
                    const int id = areaAt(x, y);
                    const bool inInk = x >= ink.left && x < ink.right && y >= ink.top && y < ink.bottom;
                    const bool inRound = x >= round.left && x < round.right && y >= round.top && y < round.bottom;
                    if (inInk) ++in[id];
                    else if (inRound) ++near[id];
                    else ++past[id];
                }
            if (near.empty()) continue;
            const int face =
                std::max_element(near.begin(), near.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
            for (const auto& [id, pixels] : in) {
                if (id == face || past[id] < kCrossPixels) continue;
                char colour[16];
                std::snprintf(colour, sizeof colour, "#%06X", (unsigned)(areas[(size_t)id].seed & 0xFFFFFFu));
                std::ostringstream s;
                s << TextAt(t) << " crosses a line of its button's picture (colour " << colour << ", "
                  << Rect(areas[(size_t)id].bounds) << ") off the face it stands on, in " << Describe(t.window);
                findings.push_back({"text \"" + KeyText(t.text) + "\" in " + KindOf(t.window) + " across its picture",
                                    "text across its button's picture", s.str()});
                break;
            }
        }
    }

    // A line of the picture (a rule, an edge) that runs through a text's ink
    // or along its edge: the pixels of one row beside the text on both sides
    // are alike and unlike the rows a few pixels above and below.
    bool LineAt(int y, int x0, int x1) const {
        const int width = _picture.width, height = _picture.height;
        if (y - kLineSpan < 0 || y + kLineSpan >= height || x0 < 0 || x1 > width || x0 >= x1) return false;
        const plat::Bgrx first = _picture.pixels[(size_t)y * width + x0];
        for (int x = x0; x < x1; ++x) {
            const plat::Bgrx here = _picture.pixels[(size_t)y * width + x];
            if (Contrast(here, first) > kLineShade ||
                Contrast(here, _picture.pixels[(size_t)(y - kLineSpan) * width + x]) < kLineContrast ||
                Contrast(here, _picture.pixels[(size_t)(y + kLineSpan) * width + x]) < kLineContrast)
                return false;
        }
        return true;
    }

    void CheckTextsOnLines(std::vector<Finding>& findings) const {
        if (_picture.width <= 0) return;
        for (const TracedText& t : ShownTexts()) {
            RECT ink;
            if (!Intersect(t.extent, Showable(t.window), &ink)) continue;
            // From a pixel row clear of the ink above it to one below it.
            for (int y = ink.top - 2; y <= ink.bottom + 1; ++y) {
                if (!LineAt(y, ink.left - kLineReach, ink.left - kLineGap) ||
                    !LineAt(y, ink.right + kLineGap, ink.right + kLineReach))
                    continue;
                std::ostringstream s;
                s << TextAt(t) << " sits on a line of the picture at y " << y << " in " << Describe(t.window);
                findings.push_back({"text \"" + KeyText(t.text) + "\" in " + KindOf(t.window) + " on a line",
                                    "text on a line", s.str()});
                break;
            }
        }
    }

    // What of the text shows anywhere: its own window's part and the parts
    // that see-through children show of it.
    plat::Region ShownAnywhere(const TracedText& t) const {
        plat::Region shown;
        for (const TracedText& o : _scene.texts)
            if (o.id == t.id && SameRect(o.extent, t.extent))
                for (const RECT& r : o.shown.Rects()) shown.Union(r);
        return shown;
    }

    void CheckTextsUnderChildren(std::vector<Finding>& findings) const {
        std::set<std::string> said;
        for (const TracedText& t : _scene.texts) {
            const SceneWindow* owner = Window(t.window);
            if (!owner || !owner->visible) continue;
            RECT reach;
            if (!Intersect(plat::TextReach(t), owner->showable, &reach)) continue;
            const plat::Region shown = ShownAnywhere(t);
            for (HWND c : owner->children) {
                const SceneWindow* child = Window(c);
                RECT under;
                if (!child || !child->visible || Allowed(c, t.window) || !Intersect(reach, child->rect, &under))
                    continue;
                plat::Region hidden(under);
                for (const RECT& r : shown.Rects()) hidden.Subtract(r);
                if (hidden.IsEmpty()) continue;
                const std::string key = "text \"" + KeyText(t.text) + "\" in " + owner->kind + " under " + Named(c);
                std::ostringstream s;
                plat::Region seen;
                for (const RECT& r : shown.Rects())
                    if (RECT piece; Intersect(r, reach, &piece)) seen.Union(piece);
                const long whole = (long)(reach.right - reach.left) * (reach.bottom - reach.top);
                const long percent = 100 * Area(seen) / whole;
                s << TextAt(t) << " lies under " << Describe(c) << " in " << Rect(hidden.Bounds()) << ", " << percent
                  << "% of it shows, in " << Describe(t.window);
                if (said.insert(key + s.str()).second) findings.push_back({key, "text under a child window", s.str()});
            }
        }
    }

    void CheckSiblings(const std::vector<HWND>& siblings, std::vector<Finding>& findings) const {
        std::vector<const SceneWindow*> shown;
        for (HWND h : siblings)
            if (const SceneWindow* w = Window(h);
                w && w->visible && w->rect.right > w->rect.left && w->rect.bottom > w->rect.top)
                shown.push_back(w);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                RECT common;
                if (!Intersect(shown[i]->rect, shown[j]->rect, &common)) continue;
                if (Allowed(shown[i]->hwnd, shown[j]->hwnd)) {
                    CheckNoticeOverControls(*shown[i], *shown[j], findings);
                    CheckNoticeOverControls(*shown[j], *shown[i], findings);
                    continue;
                }
                std::string one = Named(shown[i]->hwnd), other = Named(shown[j]->hwnd);
                if (other < one) std::swap(one, other);
                findings.push_back({"overlap " + one + " and " + other, "windows overlap",
                                    "windows overlap in " + Rect(common) + ": " + Describe(shown[i]->hwnd) + " over " +
                                        Describe(shown[j]->hwnd)});
            }
        for (const SceneWindow* w : shown) CheckSiblings(w->children, findings);
    }

    static bool IsButton(const SceneWindow& w) { return w.kind.find("Button") != std::string::npos; }

    // A column of the picture from y0 to y1 that is a line: one colour,
    // unlike the pixels kLineSpan columns to each side.
    bool ColumnLineAt(int x, int y0, int y1) const {
        const int width = _picture.width, height = _picture.height;
        if (x - kLineSpan < 0 || x + kLineSpan >= width || y0 < 0 || y1 > height || y0 >= y1) return false;
        const plat::Bgrx first = _picture.pixels[(size_t)y0 * width + x];
        for (int y = y0; y < y1; ++y) {
            const plat::Bgrx here = _picture.pixels[(size_t)y * width + x];
            if (Contrast(here, first) > kLineShade ||
                Contrast(here, _picture.pixels[(size_t)y * width + x - kLineSpan]) < kLineContrast ||
                Contrast(here, _picture.pixels[(size_t)y * width + x + kLineSpan]) < kLineContrast)
                return false;
        }
        return true;
    }

    // A control laid across a border of another: the lines of a frame of the
    // picture (a field's top and bottom) run up to a button's side from
    // outside it, well inside the button's other two edges, and stop there,
    // cut by the button's picture. A single line (a page's band edge, a
    // tile's rule) that a control stands on is the page's design.
    void CheckControlsAcrossBorders(std::vector<Finding>& findings) const {
        if (_picture.width <= 0) return;
        for (const SceneWindow& w : _scene.windows) {
            if (!w.visible || !IsButton(w)) continue;
            const RECT& r = w.rect;
            const RECT screen{0, 0, _picture.width, _picture.height};
            RECT common;
            if (!Intersect(r, screen, &common) || !SameRect(common, r)) continue;
            // The line stops at the control's edge, where the control shows
            // (not a window over both, whose own line passes on).
            const auto shows = [&](LONG x, LONG y) {
                const HWND at = WindowAt(POINT{x, y});
                return at == w.hwnd || IsAncestor(w.hwnd, at);
            };
            // The video's frames are no layout: a bar of the clip's picture
            // running under a button is no other control's border.
            const auto inVideo = [&](const RECT& span) {
                RECT met;
                return Intersect(_scene.video, span, &met);
            };
            const auto row = [&](int y, LONG outside0, LONG outside1, LONG inside0, LONG inside1, LONG edge) {
                return shows(edge, y) && !inVideo(RECT{outside0, y, outside1, y + 1}) &&
                       LineAt(y, outside0, outside1) && !LineAt(y, inside0, inside1);
            };
            const auto column = [&](int x, LONG outside0, LONG outside1, LONG inside0, LONG inside1, LONG edge) {
                return shows(x, edge) && !inVideo(RECT{x, outside0, x + 1, outside1}) &&
                       ColumnLineAt(x, outside0, outside1) && !ColumnLineAt(x, inside0, inside1);
            };
            // A frame's end under it: two of its lines (a field's top and
            // bottom, or its two sides) run in from one side and stop.
            auto twoLines = [&](int from, int to, const std::function<bool(int)>& line) {
                int first = -1;
                for (int at = from; at < to; ++at) {
                    if (!line(at)) continue;
                    if (first < 0) first = at;
                    else if (at - first > kCrossApart)
                        return "lines at " + std::to_string(first) + " and " + std::to_string(at);
                }
                return std::string();
            };
            const int top = r.top + kCrossInset, bottom = r.bottom - kCrossInset;
            const int left = r.left + kCrossInset, right = r.right - kCrossInset;
            std::string where = twoLines(top, bottom, [&](int y) {
                return row(y, r.left - kCrossReach, r.left, r.left, r.left + kCrossReach, r.left);
            });
            if (where.empty())
                where = twoLines(top, bottom, [&](int y) {
                    return row(y, r.right, r.right + kCrossReach, r.right - kCrossReach, r.right, r.right - 1);
                });
            if (where.empty())
                where = twoLines(left, right, [&](int x) {
                    return column(x, r.top - kCrossReach, r.top, r.top, r.top + kCrossReach, r.top);
                });
            if (where.empty())
                where = twoLines(left, right, [&](int x) {
                    return column(x, r.bottom, r.bottom + kCrossReach, r.bottom - kCrossReach, r.bottom, r.bottom - 1);
                });
            if (where.empty()) continue;
            std::ostringstream s;
            s << Describe(w.hwnd) << " stands across the end of a frame of the picture (" << where
              << " run into it from one side and stop at its edge): another control's border, cut by its picture";
            findings.push_back({Named(w.hwnd) + " across a border", "control across a border", s.str()});
        }
    }

    // The visible buttons in the subtree of `w` (itself included) whose
    // rectangles meet `area`.
    void ButtonsUnder(const SceneWindow& w, const RECT& area, std::vector<const SceneWindow*>& out) const {
        RECT common;
        if (!w.visible || !Intersect(w.rect, area, &common)) return;
        if (IsButton(w)) out.push_back(&w);
        for (HWND c : w.children)
            if (const SceneWindow* child = Window(c)) ButtonsUnder(*child, area, out);
    }

    // A question popup showing no button of its own is a notice the page
    // goes on under: it must leave the page's buttons free.
    void CheckNoticeOverControls(const SceneWindow& notice, const SceneWindow& under,
                                 std::vector<Finding>& findings) const {
        if (std::none_of(std::begin(kNoticesWhenButtonless), std::end(kNoticesWhenButtonless),
                         [&](const char* kind) { return notice.kind == kind; }))
            return;
        std::vector<const SceneWindow*> own, covered;
        for (HWND c : notice.children)
            if (const SceneWindow* child = Window(c)) ButtonsUnder(*child, notice.rect, own);
        if (!own.empty()) return;
        ButtonsUnder(under, notice.rect, covered);
        for (const SceneWindow* b : covered) {
            RECT common;
            Intersect(notice.rect, b->rect, &common);
            findings.push_back({Named(notice.hwnd) + " over " + Named(b->hwnd), "notice over a control",
                                Describe(notice.hwnd) + ", which shows no button, stands over " + Describe(b->hwnd) +
                                    " in " + Rect(common)});
        }
    }

    bool IsAncestor(HWND ancestor, HWND of) const {
        for (const SceneWindow* w = Window(of); w && w->parent; w = Window(w->parent))
            if (w->parent == ancestor) return true;
        return false;
    }

    // The sibling of `w` that holds `painter` (itself or an ancestor), or null.
    HWND SiblingHolding(const SceneWindow& w, HWND painter) const {
        for (HWND h = painter; h; h = Window(h) ? Window(h)->parent : nullptr)
            if (Window(h) && Window(h)->parent == w.parent && h != w.hwnd) return h;
        return nullptr;
    }

    void CheckShowThrough(std::vector<Finding>& findings) const {
        for (const SceneWindow& w : _scene.windows) {
            if (!w.visible) continue;
            for (const plat::PaintedBy& p : w.paintedByOthers) {
                // Pixels of no window, or of an ancestor the window lets show: not a sibling's.
                if (!p.painter || IsAncestor(p.painter, w.hwnd)) continue;
                const HWND sibling = Window(p.painter) ? SiblingHolding(w, p.painter) : nullptr;
                if (Window(p.painter) && !sibling) continue;
                const std::string through = sibling ? Named(sibling) : Named(p.painter);
                std::ostringstream s;
                s << Describe(w.hwnd) << " leaves " << p.pixels << " pixels in " << Rect(p.bounds)
                  << " unpainted, where " << (sibling ? Describe(p.painter) : through) << " shows through";
                findings.push_back(
                    {Named(w.hwnd) + " shows " + through + " through", "window shows a sibling through", s.str()});
            }
        }
    }

    // The deepest visible window over a point of the screen.
    HWND WindowAt(POINT p) const {
        HWND found = nullptr;
        std::function<void(const std::vector<HWND>&)> search = [&](const std::vector<HWND>& windows) {
            for (HWND h : windows) {
                const SceneWindow* w = Window(h);
                if (!w || !w->visible || p.x < w->rect.left || p.x >= w->rect.right || p.y < w->rect.top ||
                    p.y >= w->rect.bottom)
                    continue;
                found = h;
                search(w->children);
                return;
            }
        };
        search(_scene.top);
        return found;
    }

    // Whether the box reaches within kWindowEdgeGap of the edge of its
    // window `w` or of one of w's visible children: a gap between windows.
    bool AtWindowEdge(const RECT& box, HWND w) const {
        const SceneWindow* window = Window(w);
        if (!window) return true;
        const RECT grown{box.left - kWindowEdgeGap, box.top - kWindowEdgeGap, box.right + kWindowEdgeGap,
                         box.bottom + kWindowEdgeGap};
        if (!Inside(grown, window->rect)) return true;
        RECT common;
        for (HWND c : window->children)
            if (const SceneWindow* child = Window(c); child && child->visible && Intersect(grown, child->rect, &common))
                return true;
        return false;
    }

    void CheckEmptyBoxes(std::vector<Finding>& findings) const {
        for (const EmptyBox& box : EmptyBoxesIn(_picture)) {
            const HWND w =
                WindowAt(POINT{(box.bounds.left + box.bounds.right) / 2, (box.bounds.top + box.bounds.bottom) / 2});
            // The inside of a letter (the counter of an "0") is no box, nor is
            // a shape of the video's picture.
            const std::vector<TracedText> texts = ShownTexts();
            RECT common;
            if (AtWindowEdge(box.bounds, w) || Intersect(_scene.video, box.bounds, &common) ||
                std::any_of(texts.begin(), texts.end(),
                            [&](const TracedText& t) { return Intersect(t.extent, box.bounds, &common); }))
                continue;
            char colour[16];
            std::snprintf(colour, sizeof colour, "#%06X", (unsigned)(box.colour & 0xFFFFFFu));
            findings.push_back({"empty box in " + Named(w), "empty box",
                                "an empty box " + Rect(box.bounds) + " of colour " + colour +
                                    ", nothing drawn in it, in " + Describe(w)});
        }
    }

    // A control inside the video picture (the video colour key all round it)
    // whose four corners are one colour, or nearly (a page's shaded ground),
    // that is not the key: it stands on a rectangle of its own where the
    // video should show round its shape.
    void CheckRectanglesOverVideo(std::vector<Finding>& findings) const {
        const auto near = [](COLORREF a, COLORREF b) {
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)) > kCornerShade) return false;
            return true;
        };
        for (const SceneWindow& w : _scene.windows) {
            const COLORREF corner = w.corners[0];
            if (!w.visible || w.videoAround < kVideoAroundPercent ||
                std::any_of(std::begin(w.corners), std::end(w.corners),
                            [&](COLORREF c) { return c == plat::kVideoColorKey || !near(c, corner); }))
                continue;
            char colour[16];
            std::snprintf(colour, sizeof colour, "#%06X", (unsigned)corner);
            findings.push_back({Named(w.hwnd) + " on a rectangle over the video", "rectangle over the video",
                                Describe(w.hwnd) + " stands inside the video picture on a rectangle of colour " +
                                    colour + " at its corners, where the video should show"});
        }
    }

    const LayoutScene& _scene;
    const plat::PngImage& _picture;
};

// One line of the open-faults list: "<scene> | <key> | <reason>".
struct OpenFault {
    std::string scene, key, reason, line;
};

constexpr const char* kSeparator = " | ";

// A listed key names a finding's key; a '#' in it stands for any one digit,
// for texts that carry a running clock (a song's position), and a quoted
// "*" for any quoted text: the same text in each language.
constexpr const char kAnyText[] = "\"*\"";

bool KeyMatches(std::string_view listed, std::string_view found) {
    const size_t any = listed.find(kAnyText);
    const std::string_view head = listed.substr(0, any);
    if (found.size() < head.size() || !std::equal(head.begin(), head.end(), found.begin(), [](char l, char f) {
            return l == f || (l == '#' && f >= '0' && f <= '9');
        }))
        return false;
    if (any == std::string_view::npos) return found.size() == head.size();
    const std::string_view rest = listed.substr(any + std::strlen(kAnyText));
    found.remove_prefix(head.size());
    if (found.empty() || found[0] != '"') return false;
    for (size_t close = found.find('"', 1); close != std::string_view::npos; close = found.find('"', close + 1))
        if (KeyMatches(rest, found.substr(close + 1))) return true;
    return false;
}

// A listed scene ending in "-*" stands for the scene in each of the nine
// languages (the code that ends a scene's name): a finding of every language
// written once. Such a line is not judged gone in a scene whose language
// lacks it; it goes when the list is made again without it.
constexpr const char* kLanguageCodes[] = {"en", "de", "fr", "it", "es", "nl", "cn", "ja", "tw"};
constexpr const char kAnyLanguage[] = "-*";

bool ForEveryLanguage(const OpenFault& o) { return o.scene.ends_with(kAnyLanguage); }

bool SceneMatches(const OpenFault& o, const std::string& scene) {
    if (!ForEveryLanguage(o)) return o.scene == scene;
    const std::string stem = o.scene.substr(0, o.scene.size() - 1);
    return std::any_of(std::begin(kLanguageCodes), std::end(kLanguageCodes),
                       [&](const char* code) { return scene == stem + code; });
}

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

::testing::AssertionResult Holds(const std::vector<Finding>& findings, const std::string& scene,
                                 const std::string& openList) {
    if (const std::string path = Env("VELMORA_LAYOUT_FINDINGS"); !path.empty() && !findings.empty()) {
        std::string lines;
        for (const Finding& f : findings) lines += scene + ": " + f.text + "\n";
        Append(path, lines);
    }

    std::vector<OpenFault> listed;
    const bool listRead = ReadOpenList(openList, &listed);
    std::erase_if(listed,
                  [&](const OpenFault& o) { return !o.line.empty() && !o.scene.empty() && !SceneMatches(o, scene); });

    if (const std::string path = Env("VELMORA_LAYOUT_OPEN_WRITE"); !path.empty()) {
        // The list made again: this scene's findings, with the reasons
        // written for them before; a new one says what it is.
        std::set<std::string> lines;
        for (const Finding& f : findings) {
            auto was = std::find_if(listed.begin(), listed.end(),
                                    [&](const OpenFault& o) { return KeyMatches(o.key, f.key); });
            lines.insert(was != listed.end() ? was->scene + kSeparator + was->key + kSeparator + was->reason
                                             : scene + kSeparator + f.key + kSeparator + f.kind);
        }
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        if (!text.empty()) Append(path, text);
        return ::testing::AssertionSuccess();
    }

    std::vector<const Finding*> fresh;
    for (const Finding& f : findings)
        if (std::none_of(listed.begin(), listed.end(), [&](const OpenFault& o) { return KeyMatches(o.key, f.key); }))
            fresh.push_back(&f);
    std::vector<const OpenFault*> gone;
    for (const OpenFault& o : listed)
        if (o.scene.empty() ||
            (!ForEveryLanguage(o) && std::none_of(findings.begin(), findings.end(),
                                                  [&](const Finding& f) { return KeyMatches(o.key, f.key); })))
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

std::vector<Finding> FindingsOf(const LayoutScene& scene, const plat::PngImage& picture) {
    return Judge(scene, picture).Findings();
}

std::vector<Finding> FindingsNow() {
    (void)g_traceStarted;
    // The framebuffer: where the video shows, it holds the colour key, as a
    // device's snapshot shows the video's own picture.
    return FindingsOf(plat::CaptureLayoutScene(), plat::CaptureFramebuffer());
}

std::vector<std::string> Texts(const std::vector<Finding>& findings) {
    std::vector<std::string> texts;
    for (const Finding& f : findings) texts.push_back(f.text);
    return texts;
}

}  // namespace

std::vector<std::string> LayoutFindings(const LayoutScene& scene, const plat::PngImage& picture) {
    return Texts(FindingsOf(scene, picture));
}

std::vector<std::string> LayoutFindings() { return Texts(FindingsNow()); }

::testing::AssertionResult ScreenLayoutHolds(const std::string& reference) {
    return ScreenLayoutHolds(reference, VELMORA_LAYOUT_OPEN_LIST);
}

::testing::AssertionResult ScreenLayoutHolds(const std::string& reference, const std::string& openList) {
    const std::string scene = std::filesystem::path(reference).stem().string();
    ::testing::AssertionResult holds = Holds(FindingsNow(), scene, openList);
    if (!holds || !Env("VELMORA_LAYOUT_PICTURES").empty()) {
        // The screen the findings are about, for whoever reads them (a case
        // without a reference picture has no other).
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(LookOutputFolder(), ec);
        const std::string path = (fs::path(LookOutputFolder()) / (scene + ".layout.png")).string();
        if (plat::WritePng(path, plat::ComposeScreen()) && !holds) holds << "\n  the screen: " << path;
    }
    return holds;
}

::testing::AssertionResult SceneLayoutHolds(const LayoutScene& scene, const plat::PngImage& picture,
                                            const std::string& sceneName) {
    return Holds(FindingsOf(scene, picture), sceneName, VELMORA_LAYOUT_OPEN_LIST);
}

}  // namespace testsupport
