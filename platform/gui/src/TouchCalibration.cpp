// The touch calibration: the calibration screen, the stored touches and the
// affine map applied to every touch.
#include "gui/internal/TouchCalibration.h"

#include "core/Registry.h"
#include "gui/Gdi.h"
#include "gui/GdiText.h"
#include "gui/Touch.h"
#include "gui/internal/Input.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace plat {
namespace {

constexpr int kTargetCount = 5;
const wchar_t* const kTouchKey = L"HARDWARE\\DEVICEMAP\\TOUCH";
const wchar_t* const kCalibrationValue = L"CalibrationData";
constexpr DWORD kMaxCalibrationBytes = 256;
const wchar_t* const kScreenClass = L"PlatformTouchCalibration";
constexpr int kCrossArm = 20;
const wchar_t* const kDefaultPrompt = L"Touch the centre of each cross. The back key cancels.";
// Console key 32 (back) cancels; the other keys do nothing here.
constexpr WPARAM kCancelKey = 0x60 + 32;
// A screen left alone this long gives up: the console must not stay behind it.
constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT kIdleMs = 30000;
// The fitted map must bring every touch within this distance of its target;
// a touch further off was a slip, and a calibration made of it would put
// every later touch off as well.
constexpr double kMaxTargetError = 5.0;

// x' = a x + b y + c, y' = d x + e y + f.
struct Affine {
    double a, b, c, d, e, f;
    POINT Map(POINT p) const {
        return POINT{(LONG)std::lround(a * p.x + b * p.y + c), (LONG)std::lround(d * p.x + e * p.y + f)};
    }
};

std::mutex g_mapLock;
std::optional<Affine> g_map;
std::atomic<bool> g_calibrating{false};

double Det3(const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The least-squares solution of m u = rhs by Cramer's rule.
void Solve3(const double m[3][3], double det, const double rhs[3], double out[3]) {
    for (int column = 0; column < 3; ++column) {
        double replaced[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) replaced[r][c] = c == column ? rhs[r] : m[r][c];
        out[column] = Det3(replaced) / det;
    }
}

// The map of the raw touches onto the targets; none when the touches lie in
// one line (or one point) and so cannot tell the screen's two axes apart.
std::optional<Affine> Fit(const POINT raw[kTargetCount], const POINT target[kTargetCount]) {
    double m[3][3] = {}, rx[3] = {}, ry[3] = {};
    for (int i = 0; i < kTargetCount; ++i) {
        const double v[3] = {(double)raw[i].x, (double)raw[i].y, 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) m[r][c] += v[r] * v[c];
            rx[r] += v[r] * target[i].x;
            ry[r] += v[r] * target[i].y;
        }
    }
    const double det = Det3(m);
    if (std::fabs(det) < 1e-6 * (1.0 + m[0][0] * m[1][1])) return std::nullopt;
    double x[3], y[3];
    Solve3(m, det, rx, x);
    Solve3(m, det, ry, y);
    return Affine{x[0], x[1], x[2], y[0], y[1], y[2]};
}

// The map of the touches when it brings each of them near its target.
std::optional<Affine> ConsistentFit(const POINT raw[kTargetCount], const POINT target[kTargetCount]) {
    const std::optional<Affine> map = Fit(raw, target);
    if (!map) return std::nullopt;
    for (int i = 0; i < kTargetCount; ++i) {
        const double x = map->a * raw[i].x + map->b * raw[i].y + map->c - target[i].x;
        const double y = map->d * raw[i].x + map->e * raw[i].y + map->f - target[i].y;
        if (std::hypot(x, y) > kMaxTargetError) return std::nullopt;
    }
    return map;
}

std::string Encode(const POINT raw[kTargetCount]) {
    std::string text;
    for (int i = 0; i < kTargetCount; ++i) {
        if (i) text += ' ';
        text += std::to_string(raw[i].x) + ',' + std::to_string(raw[i].y);
    }
    return text;
}

bool Decode(const std::string& text, POINT raw[kTargetCount]) {
    long v[2 * kTargetCount];
    int used = 0;
    const int n = std::sscanf(text.c_str(), "%ld,%ld %ld,%ld %ld,%ld %ld,%ld %ld,%ld%n", &v[0], &v[1], &v[2], &v[3],
                              &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &used);
    if (n != 2 * kTargetCount || used != (int)text.size()) return false;
    for (int i = 0; i < kTargetCount; ++i) raw[i] = POINT{(LONG)v[2 * i], (LONG)v[2 * i + 1]};
    return true;
}

std::optional<Affine> FitForScreen(const POINT raw[kTargetCount]) {
    POINT targets[kTargetCount];
    CalibrationTargets(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), targets);
    return ConsistentFit(raw, targets);
}

bool StoreCalibration(const std::string& text) {
    HKEY key;
    DWORD disposition;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTouchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition) !=
        ERROR_SUCCESS)
        return false;
    const bool stored = RegSetValueExW(key, kCalibrationValue, 0, REG_BINARY, (const BYTE*)text.data(),
                                       (DWORD)text.size()) == ERROR_SUCCESS;
    RegCloseKey(key);
    return stored;
}

// ---- the calibration screen ----

enum class Outcome { Waiting, Fitted, Cancelled, Misfit };

struct Session {
    POINT targets[kTargetCount];
    POINT raw[kTargetCount];
    int next = 0;
    bool pressed = false;
    POINT down{};
    Outcome outcome = Outcome::Waiting;
};
Session* g_session = nullptr;  // the GUI thread's, while the screen is up
std::function<void()> g_waitHook;  // the GUI thread's
std::wstring g_prompt = kDefaultPrompt;  // the GUI thread's

void PaintScreen(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    const POINT t = g_session->targets[g_session->next];
    RECT across{t.x - kCrossArm, t.y - 1, t.x + kCrossArm + 1, t.y + 2};
    RECT down{t.x - 1, t.y - kCrossArm, t.x + 2, t.y + kCrossArm + 1};
    FillRect(dc, &across, (HBRUSH)GetStockObject(BLACK_BRUSH));
    FillRect(dc, &down, (HBRUSH)GetStockObject(BLACK_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT line{0, all.bottom / 2 + 2 * kCrossArm, all.right, all.bottom / 2 + 4 * kCrossArm};
    DrawTextW(dc, g_prompt.c_str(), -1, &line, DT_CENTER);
    EndPaint(hwnd, &ps);
}

// Each target takes the point where the finger came down; the last one ends
// the screen, fitted or not.
void TargetTouched(HWND hwnd) {
    Session& s = *g_session;
    s.raw[s.next++] = s.down;
    if (s.next < kTargetCount) {
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    s.next = kTargetCount - 1;  // the last cross stays up until the screen goes
    s.outcome = ConsistentFit(s.raw, s.targets) ? Outcome::Fitted : Outcome::Misfit;
}

LRESULT CALLBACK ScreenProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!g_session) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: PaintScreen(hwnd); return 0;
    case WM_LBUTTONDOWN:
        SetTimer(hwnd, kIdleTimer, kIdleMs, nullptr);
        g_session->pressed = true;
        g_session->down = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return 0;
    case WM_LBUTTONUP:
        SetTimer(hwnd, kIdleTimer, kIdleMs, nullptr);
        if (g_session->pressed) TargetTouched(hwnd);
        g_session->pressed = false;
        return 0;
    case WM_KEYDOWN:
        if (wParam == kCancelKey) g_session->outcome = Outcome::Cancelled;
        return 0;
    case WM_TIMER:
        if (wParam == kIdleTimer) g_session->outcome = Outcome::Cancelled;
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterScreenClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ScreenProc;
        wc.lpszClassName = kScreenClass;
        RegisterClassW(&wc);
    });
}

// The screen's own loop: the program's other windows go on being served,
// but its keys come here. WM_QUIT cancels (and is posted again).
Outcome RunScreen(HWND hwnd, Session& s) {
    MSG msg;
    SetTimer(hwnd, kIdleTimer, kIdleMs, nullptr);
    while (s.outcome == Outcome::Waiting) {
        if (g_waitHook && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            g_waitHook();
            continue;  // it may have given the screen nothing to do yet (a clock step short of a timer)
        }
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage((int)msg.wParam);
            return Outcome::Cancelled;
        }
        if (got < 0) return Outcome::Cancelled;
        if (msg.message == WM_KEYDOWN) msg.hwnd = hwnd;
        DispatchMessageW(&msg);
    }
    KillTimer(hwnd, kIdleTimer);
    return s.outcome;
}

}  // namespace

void CalibrationTargets(int width, int height, POINT targets[5]) {
    targets[0] = POINT{width / 2, height / 2};
    targets[1] = POINT{width / 8, height / 8};
    targets[2] = POINT{width - width / 8, height / 8};
    targets[3] = POINT{width - width / 8, height - height / 8};
    targets[4] = POINT{width / 8, height - height / 8};
}

POINT CalibratedTouch(POINT raw) {
    if (g_calibrating) return raw;
    std::lock_guard<std::mutex> lock(g_mapLock);
    return g_map ? g_map->Map(raw) : raw;
}

void LoadTouchCalibration() {
    std::optional<Affine> map;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTouchKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char data[kMaxCalibrationBytes];
        DWORD size = sizeof data, type = 0;
        POINT raw[kTargetCount];
        if (RegQueryValueExW(key, kCalibrationValue, nullptr, &type, (BYTE*)data, &size) == ERROR_SUCCESS &&
            Decode(std::string(data, size), raw))
            map = FitForScreen(raw);
        RegCloseKey(key);
    }
    std::lock_guard<std::mutex> lock(g_mapLock);
    g_map = map;
}

void ResetTouchCalibration() {
    std::lock_guard<std::mutex> lock(g_mapLock);
    g_map.reset();
}

void SetCalibrationWaitHook(std::function<void()> hook) { g_waitHook = std::move(hook); }

}  // namespace plat

void TouchCalibrationSetPrompt(const wchar_t* prompt) {
    plat::g_prompt = prompt && *prompt ? prompt : plat::kDefaultPrompt;
}

BOOL TouchCalibrate() {
    using namespace plat;
    if (g_session) return FALSE;  // one screen at a time
    Session session;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    CalibrationTargets(width, height, session.targets);
    RegisterScreenClass();
    g_session = &session;
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, kScreenClass, L"Touch calibration", WS_POPUP, 0, 0, width, height,
                                nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) {
        g_session = nullptr;
        return FALSE;
    }
    // Raw touches, all to the screen, from the moment it can be seen.
    g_calibrating = true;
    SetCapture(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    const Outcome outcome = RunScreen(hwnd, session);
    ReleaseCapture();
    g_calibrating = false;
    DestroyWindow(hwnd);
    g_session = nullptr;
    if (outcome != Outcome::Fitted || !StoreCalibration(Encode(session.raw))) return FALSE;
    LoadTouchCalibration();
    return TRUE;
}
