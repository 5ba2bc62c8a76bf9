// The layout check's scene: taken from the window tree and the trace, written and read as text.
#include "gui/internal/LayoutScene.h"

#include "core/Codec.h"
#include "gui/CWnd.h"
#include "gui/internal/Png.h"
#include "gui/internal/VideoOverlay.h"
#include "gui/internal/WindowSystem.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace plat {

namespace {

std::string Demangled(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence free as the deleter. A name it cannot
    // demangle is returned as it came.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

// The C++ class of the window's object, else its window class.
std::string KindOf(HWND hwnd, const WindowFacts& facts) {
    if (CWnd* w = CWnd::FromHandlePermanent(hwnd)) return Demangled(typeid(*w).name());
    return ToUtf8(facts.className);
}

// The result is built in full before it is stored, so out may be one of the inputs, as
// ShowableArea uses it. Rectangles that only touch do not intersect: 0..10 and 10..20 give left 10
// and right 10, which is empty.
bool Intersect(const RECT& a, const RECT& b, RECT* out) {
    *out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    return out->left < out->right && out->top < out->bottom;
}

// What of the window can show, in screen coordinates: its client area
// inside its ancestors' and the screen.
RECT ShowableArea(HWND hwnd, const RECT& screen) {
    RECT area = screen;
    for (HWND w = hwnd; w; w = ::GetParent(w)) {
        RECT client{};
        ::GetClientRect(w, &client);
        POINT origin{0, 0};
        ::ClientToScreen(w, &origin);
        // A client rectangle starts at 0,0, so its right and bottom are its width and height and
        // can be added to the screen origin. The walk starts with the window itself, then narrows
        // the area by each parent.
        const RECT onScreen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        if (!Intersect(area, onScreen, &area)) return RECT{0, 0, 0, 0};
    }
    return area;
}

// The video colour key round the window's rectangle and its corners, read
// from the framebuffer.
void ReadFramebufferAround(SceneWindow& w, const PngImage& framebuffer) {
    const RECT& r = w.rect;
    auto at = [&](int x, int y) { return framebuffer.At(x, y); };
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < framebuffer.width && y < framebuffer.height; };
    // An empty rectangle has neither corners nor a surrounding ring, so the defaults stay. Right
    // and bottom are exclusive, which is why the corner pixels below use right - 1 and bottom - 1.
    if (r.right <= r.left || r.bottom <= r.top) return;
    const POINT corners[4] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}};
    for (int i = 0; i < 4; ++i)
        if (inside(corners[i].x, corners[i].y)) w.corners[i] = at(corners[i].x, corners[i].y);
    long ring = 0, key = 0;
    auto count = [&](int x, int y) {
        if (!inside(x, y)) return;
        ++ring;
        key += at(x, y) == kVideoColorKey;
    };
    // The ring is one pixel wide and lies just outside the rectangle. The rows above and below
    // include the corners and the columns do not, so no pixel counts twice: a 10x5 window has 2 x
    // 12 + 2 x 5 = 34.
    for (int x = r.left - 1; x <= r.right; ++x) {
        count(x, r.top - 1);
        count(x, r.bottom);
    }
    for (int y = r.top; y < r.bottom; ++y) {
        count(r.left - 1, y);
        count(r.right, y);
    }
    // A whole percentage, rounded down, of the ring pixels that lie on the framebuffer: 33 of 34
    // gives 97. A window whose ring is wholly off the framebuffer gets 0.
    w.videoAround = ring ? (int)(key * 100 / ring) : 0;
}

void AddWindow(LayoutScene& scene, HWND hwnd, HWND parent, const PngImage& framebuffer) {
    WindowFacts facts;
    // A window whose facts cannot be had is left out together with its descendants, since its
    // children are only known from those facts.
    if (!GetWindowFacts(hwnd, &facts)) return;
    SceneWindow w;
    w.hwnd = hwnd;
    w.parent = parent;
    w.kind = KindOf(hwnd, facts);
    w.className = facts.className;
    w.caption = facts.text;
    w.id = facts.id;
    w.visible = ::IsWindowVisible(hwnd) != FALSE;
    ::GetWindowRect(hwnd, &w.rect);
    w.showable = ShowableArea(hwnd, scene.screen);
    w.children = facts.children;
    // The pixels at a hidden window's place belong to something else, so the painters, corners and
    // surrounding colour are gathered only for visible windows.
    if (w.visible) {
        Region visible;
        for (const RECT& r : VisibleRectsOf(hwnd)) visible.Union(r);
        w.paintedByOthers = PaintersOnScreen(visible, hwnd);
        ReadFramebufferAround(w, framebuffer);
    }
    // The record goes in before those of its children, so parents precede their descendants. The
    // recursion must use facts and not w, which has been moved from here.
    scene.windows.push_back(std::move(w));
    for (HWND child : facts.children) AddWindow(scene, child, hwnd, framebuffer);
}

// ---- text form: one record a line, fields apart by tabs ----

std::string Escaped(const std::string& s) {
    // Tabs and line breaks separate fields and records, so they may not appear inside a text. The
    // backslash is escaped as well, or a text holding a backslash followed by t would come back as
    // a tab.
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string Unescaped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept. After any other one, t, n
        // and r become control characters and a different character stands for itself, which also
        // restores a doubled backslash.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// The two overloads are each other's inverse, chosen by argument type: wide text to escaped UTF-8
// for writing, and back for reading. Escaping the UTF-8 bytes cannot split a character, because
// multi-byte sequences contain no ASCII bytes.
std::string Wide(const std::wstring& s) { return Escaped(ToUtf8(s)); }
std::wstring Wide(const std::string& s) { return FromUtf8(Unescaped(s)); }

// Handles are written as plain decimal numbers, the form that the extraction operator for HWND
// below reads back.
uintptr_t Number(HWND h) { return (uintptr_t)h; }

std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom;
}
std::istream& operator>>(std::istream& in, RECT& r) { return in >> r.left >> r.top >> r.right >> r.bottom; }

std::istream& operator>>(std::istream& in, HWND& h) {
    uintptr_t n = 0;
    in >> n;
    h = (HWND)n;
    return in;
}

// Empty fields are kept, so a text record without rows still has its five fields. The result has
// at least one element, even for an empty line, which lets ReadLayoutScene look at f[0] unchecked.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// The reader compares this whole line, number included. The records carry no field names, so a
// change in their order or count needs a new number here, or older text would be read into the
// wrong fields.
constexpr char kHeader[] = "velmora-layout-scene 3";

bool ReadWindow(const std::vector<std::string>& f, LayoutScene& scene) {
    // window \t numbers \t kind \t class \t caption \t children
    if (f.size() != 6) return false;
    SceneWindow w;
    std::istringstream numbers(f[1]);
    int visible = 0;
    // The order must match the window record in WriteLayoutScene exactly, with the corner colours
    // following as the last numbers.
    numbers >> w.hwnd >> w.parent >> w.id >> visible >> w.rect >> w.showable >> w.videoAround;
    for (COLORREF& c : w.corners) numbers >> c;
    w.visible = visible != 0;
    w.kind = Unescaped(f[2]);
    w.className = Wide(f[3]);
    w.caption = Wide(f[4]);
    std::istringstream children(f[5]);
    HWND c;
    while (children >> c) w.children.push_back(c);
    scene.windows.push_back(std::move(w));
    // Reaching the end of the field on the last number is fine; only a missing or malformed number
    // sets the fail bit. The children list is read until extraction fails, so its stream is not
    // tested.
    return !numbers.fail();
}

bool ReadPainted(const std::vector<std::string>& f, LayoutScene& scene) {
    // The record does not name its window: it belongs to the window record read last, so one must
    // already have been read.
    if (f.size() != 2 || scene.windows.empty()) return false;
    PaintedBy p;
    std::istringstream numbers(f[1]);
    numbers >> p.painter >> p.pixels >> p.bounds;
    scene.windows.back().paintedByOthers.push_back(p);
    return !numbers.fail();
}

bool ReadText(const std::vector<std::string>& f, LayoutScene& scene) {
    // text \t numbers \t shown rectangles \t rows \t text
    if (f.size() != 5) return false;
    TracedText t;
    std::istringstream numbers(f[1]);
    numbers >> t.window >> t.id >> t.format >> t.lines >> t.fontHeight >> t.spaceWidth >> t.charset >> t.box >>
        t.extent >> t.cells;
    std::istringstream shown(f[2]);
    RECT r;
    while (shown >> r) t.shown.Union(r);
    std::istringstream rows(f[3]);
    TracedRow row;
    int wrapped = 0;
    // Rows are runs of six numbers without a count, so the loop takes whole groups until the field
    // is used up. The wrapped flag passes through an int because it is written as 1 or 0.
    while (rows >> row.start >> row.end >> row.width >> wrapped >> row.inkTop >> row.inkBottom) {
        row.wrapped = wrapped != 0;
        t.rows.push_back(row);
    }
    t.text = Wide(f[4]);
    scene.texts.push_back(std::move(t));
    return !numbers.fail();
}

}  // namespace

// The pointer refers into the windows vector and is valid only until that vector changes. A handle
// that was not captured gives null.
const SceneWindow* LayoutScene::Find(HWND hwnd) const {
    for (const SceneWindow& w : windows)
        if (w.hwnd == hwnd) return &w;
    return nullptr;
}

LayoutScene CaptureLayoutScene() {
    LayoutScene scene;
    scene.screen = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (const VideoOverlayState video = VideoOverlayGetState(); video.Shown()) scene.video = video.rect;
    WindowFacts top;
    GetWindowFacts(nullptr, &top);
    scene.top = top.children;
    // Captured once and passed down the whole tree, so the corners and surroundings of all windows
    // are read from the same picture.
    const PngImage framebuffer = CaptureFramebuffer();
    for (HWND hwnd : top.children) AddWindow(scene, hwnd, nullptr, framebuffer);
    scene.texts = TracedTextOnScreen();
    return scene;
}

std::string WriteLayoutScene(const LayoutScene& scene) {
    std::ostringstream out;
    out << kHeader << "\nscreen\t" << scene.screen << "\nvideo\t" << scene.video << "\ntop\t";
    for (HWND h : scene.top) out << Number(h) << ' ';
    out << '\n';
    for (const SceneWindow& w : scene.windows) {
        out << "window\t" << Number(w.hwnd) << ' ' << Number(w.parent) << ' ' << w.id << ' ' << (w.visible ? 1 : 0)
            << ' ' << w.rect << ' ' << w.showable << ' ' << w.videoAround;
        for (COLORREF c : w.corners) out << ' ' << c;
        out << '\t' << Escaped(w.kind) << '\t' << Wide(w.className) << '\t' << Wide(w.caption) << '\t';
        for (HWND c : w.children) out << Number(c) << ' ';
        out << '\n';
        // These lines must directly follow their window's line, because ReadPainted attaches each
        // to the last window read.
        for (const PaintedBy& p : w.paintedByOthers)
            out << "painted\t" << Number(p.painter) << ' ' << p.pixels << ' ' << p.bounds << '\n';
    }
    for (const TracedText& t : scene.texts) {
        out << "text\t" << Number(t.window) << ' ' << t.id << ' ' << t.format << ' ' << t.lines << ' ' << t.fontHeight
            << ' ' << t.spaceWidth << ' ' << t.charset << ' ' << t.box << ' ' << t.extent << ' ' << t.cells << '\t';
        // Lists end in a space after their last element. The reader extracts with formatted input,
        // which skips it, so an empty list is simply an empty field.
        for (const RECT& r : t.shown.Rects()) out << r << ' ';
        out << '\t';
        for (const TracedRow& row : t.rows)
            out << row.start << ' ' << row.end << ' ' << row.width << ' ' << (row.wrapped ? 1 : 0) << ' ' << row.inkTop
                << ' ' << row.inkBottom << ' ';
        out << '\t' << Wide(t.text) << '\n';
    }
    return out.str();
}

bool ReadLayoutScene(const std::string& text, LayoutScene* scene) {
    *scene = LayoutScene();
    std::istringstream in(text);
    std::string line;
    // The scene has already been reset, so a wrong or missing header leaves it empty. A failure
    // further on leaves the records read up to then, and the scene is complete only when the
    // result is true.
    if (!std::getline(in, line) || line != kHeader) return false;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Fields(line);
        bool read = true;
        if (f[0] == "screen" && f.size() == 2) {
            std::istringstream numbers(f[1]);
            numbers >> scene->screen;
        } else if (f[0] == "video" && f.size() == 2) {
            std::istringstream numbers(f[1]);
            numbers >> scene->video;
        } else if (f[0] == "top" && f.size() == 2) {
            std::istringstream numbers(f[1]);
            HWND h;
            while (numbers >> h) scene->top.push_back(h);
        } else if (f[0] == "window") {
            read = ReadWindow(f, *scene);
        } else if (f[0] == "painted") {
            read = ReadPainted(f, *scene);
        } else if (f[0] == "text") {
            read = ReadText(f, *scene);
        } else {
            // Unknown records end the reading, and so do an empty line and a screen, video or top
            // line with the wrong number of fields, since those conditions test the count as well.
            read = false;
        }
        if (!read) return false;
    }
    return true;
}

}  // namespace plat
