// What the foundation's tests share: packs written into a test device root,
// surfaces to draw into and read back.
#pragma once

#include "CoreTestHooks.h"
#include "TestSupport.h"
#include "core/Codec.h"
#include "core/Debug.h"
#include "core/Process.h"
#include "gui/Gdi.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Rectangles compared and printed in the tests' expectations.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace foundationtest {

// Writes `pack` to "<root>/Nand Flash/<name>" and loads it.
inline HMODULE InstallPack(const testsupport::TempDeviceRoot& root, const std::string& name,
                           const plat::PackWriter& pack) {
    root.WriteHostFile("Nand Flash/" + name, pack.Build());
    return LoadLibraryW((L"\\Nand Flash\\" + plat::FromUtf8(name)).c_str());
}

// A 24-bit surface of its own, filled with one colour.
class Surface {
public:
    Surface(int width, int height, COLORREF fill) : _width(width), _height(height) {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        _bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        _dc = CreateCompatibleDC(nullptr);
        _previous = SelectObject(_dc, _bitmap);
        Fill(fill);
    }
    ~Surface() {
        SelectObject(_dc, _previous);
        DeleteDC(_dc);
        DeleteObject(_bitmap);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC Dc() const { return _dc; }
    void Fill(COLORREF colour) {
        RECT all{0, 0, _width, _height};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(_dc, &all, brush);
        DeleteObject(brush);
    }
    COLORREF At(int x, int y) const { return GetPixel(_dc, x, y); }
    std::vector<COLORREF> Row(int y, int from, int count) const {
        std::vector<COLORREF> out;
        for (int x = from; x < from + count; ++x) out.push_back(At(x, y));
        return out;
    }
    // The smallest rectangle holding every pixel that is not `background`;
    // empty (all 0) when there is none.
    RECT Ink(COLORREF background) const {
        RECT r{_width, _height, 0, 0};
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x)
                if (At(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r.right == 0 ? RECT{0, 0, 0, 0} : r;
    }

private:
    int _width;
    int _height;
    HBITMAP _bitmap;
    HDC _dc;
    HGDIOBJ _previous;
};

}  // namespace foundationtest
