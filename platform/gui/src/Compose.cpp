// Framebuffer plus video overlay.
#include "gui/internal/Compose.h"

#include "gui/internal/GdiObjects.h"
#include "gui/internal/Screen.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// The key as the framebuffer stores it: B, G, R bytes.
constexpr BYTE kKeyB = (BYTE)(kVideoColorKey >> 16);
constexpr BYTE kKeyG = (BYTE)(kVideoColorKey >> 8);
constexpr BYTE kKeyR = (BYTE)kVideoColorKey;

// Sizes are checked before the casts to size_t, where a negative width would turn into a huge one.
// The last row needs only its pixels, not its padding: a 2 x 2 RGB frame with stride 8 needs 8 + 6
// = 14 bytes.
bool FrameUsable(const VideoFrame& f) {
    if (f.width <= 0 || f.height <= 0 || f.width > 16384 || f.height > 16384) return false;
    const size_t bpp = f.format == VideoPixelFormat::BGRx ? 4 : 3;
    if (f.stride < 0 || (size_t)f.stride < (size_t)f.width * bpp) return false;
    return f.pixels.size() >= (size_t)f.stride * (size_t)(f.height - 1) + (size_t)f.width * bpp;
}

template <VideoPixelFormat F>
inline Bgrx Load(const uint8_t* row, int x) {
    if constexpr (F == VideoPixelFormat::BGRx) {
        uint32_t v;
        // Copied because the row may not be aligned for a uint32_t. The mask drops the unused
        // fourth byte, so both formats yield 0x00RRGGBB.
        std::memcpy(&v, row + (size_t)x * 4, 4);
        return v & 0xFFFFFFu;
    } else {
        const uint8_t* p = row + (size_t)x * 3;
        return ((Bgrx)p[0] << 16) | ((Bgrx)p[1] << 8) | p[2];
    }
}

// Centre-aligned source index of destination index d (nearest).
inline int NearestIndex(int d, int dstSize, int srcSize) {
    // With 4 destination pixels over 2 source pixels, d = 0..3 gives 2/8, 6/8, 10/8 and 14/8, so
    // indices 0, 0, 1, 1. For d within 0..dstSize-1 the result stays below srcSize without a
    // clamp.
    return (int)(((int64_t)(2 * d + 1) * srcSize) / (2 * (int64_t)dstSize));
}

template <VideoPixelFormat F>
void ScaleNearest(const VideoFrame& f, int dstW, int dstH, const RECT& part, Bgrx* out) {
    const int w = part.right - part.left;
    std::vector<int> xs((size_t)w);
    // Columns are worked out once for all rows. Adding part.left makes a clipped part pick the
    // same source pixels as the whole picture would.
    for (int i = 0; i < w; ++i) xs[(size_t)i] = NearestIndex(part.left + i, dstW, f.width);
    for (int y = part.top; y < part.bottom; ++y) {
        const uint8_t* row = f.pixels.data() + (size_t)NearestIndex(y, dstH, f.height) * f.stride;
        for (int i = 0; i < w; ++i) *out++ = Load<F>(row, xs[(size_t)i]);
    }
}

// Source position of destination index d in 1/256 pixels, centre-aligned
// and clamped to the first and last pixel.
struct Tap {
    // w is the share of i1 in 1/256, and i0 gets the remaining 256 - w.
    int i0, i1, w;
};
inline Tap BilinearTap(int d, int dstSize, int srcSize) {
    // For 4 destination pixels over 2 source pixels, d = 1 gives 192 - 128 = 64: pixel 0 with a
    // quarter of pixel 1. d = 0 gives -64, clamped to 0, and d = 3 gives 320, clamped to 256,
    // which is pixel 1 alone.
    int64_t pos = ((int64_t)(2 * d + 1) * srcSize * 256) / (2 * (int64_t)dstSize) - 128;
    pos = std::clamp<int64_t>(pos, 0, (int64_t)(srcSize - 1) * 256);
    int i0 = (int)(pos >> 8);
    return Tap{i0, std::min(i0 + 1, srcSize - 1), (int)(pos & 255)};
}

// Blends two pixels, w/256 of q: red and blue share one multiply.
inline Bgrx Lerp(Bgrx p, Bgrx q, int w) {
    // The weights add up to 256, so blue's product is at most 255 * 256 and cannot reach red's
    // bits, and red's still fits in 32 bits. Blue 100 and 200 with w = 64 give (19200 + 12800) >>
    // 8 = 125.
    const uint32_t a = (uint32_t)(256 - w), b = (uint32_t)w;
    uint32_t rb = (((p & 0xFF00FFu) * a + (q & 0xFF00FFu) * b) >> 8) & 0xFF00FFu;
    uint32_t g = (((p & 0xFF00u) * a + (q & 0xFF00u) * b) >> 8) & 0xFF00u;
    return rb | g;
}

template <VideoPixelFormat F>
void ScaleBilinear(const VideoFrame& f, int dstW, int dstH, const RECT& part, Bgrx* out) {
    const int w = part.right - part.left;
    std::vector<Tap> xs((size_t)w);
    for (int i = 0; i < w; ++i) xs[(size_t)i] = BilinearTap(part.left + i, dstW, f.width);
    // Source rows blended across, kept while successive destination rows
    // fall between the same two source rows (every row when scaling up).
    std::vector<Bgrx> rows[2] = {std::vector<Bgrx>((size_t)w), std::vector<Bgrx>((size_t)w)};
    // -1 marks an empty slot, which no source row matches and which is replaced first.
    int rowOf[2] = {-1, -1};
    // Relies on destination rows going downwards: the slot with the lower source row is then the
    // one no longer needed. Holding rows 1 and 2, a request for 5 replaces 1, and one for 6 then
    // replaces 2, so the pointer to row 5 stays valid.
    auto across = [&](int sy) -> const Bgrx* {
        for (int k = 0; k < 2; ++k)
            if (rowOf[k] == sy) return rows[k].data();
        // Replace the row that is not the other tap of this destination row.
        const int k = rowOf[0] < rowOf[1] ? 0 : 1;
        rowOf[k] = sy;
        const uint8_t* src = f.pixels.data() + (size_t)sy * f.stride;
        Bgrx* dst = rows[k].data();
        for (int i = 0; i < w; ++i) {
            const Tap& tx = xs[(size_t)i];
            dst[i] = Lerp(Load<F>(src, tx.i0), Load<F>(src, tx.i1), tx.w);
        }
        return dst;
    };
    for (int y = part.top; y < part.bottom; ++y) {
        Tap ty = BilinearTap(y, dstH, f.height);
        const Bgrx* top = across(ty.i0);
        const Bgrx* bottom = across(ty.i1);
        // Both taps are the same row when the source has one row or the position is clamped to the
        // last, so there is nothing to blend.
        if (ty.w == 0 || top == bottom) {
            std::copy_n(top, w, out);
            out += w;
            continue;
        }
        for (int i = 0; i < w; ++i) *out++ = Lerp(top[i], bottom[i], ty.w);
    }
}

// Where the picture stands in an overlay rectangle of w x h: the frame's
// shape at the largest size that fits, centred, the rest black (a 4:3 clip
// in a 16:9 pane is pillarboxed, not stretched). Bars narrower than a pixel
// a side are not worth a seam: such a frame fills the rectangle. A malformed
// frame fills it too, as black.
RECT PictureRect(const VideoFrame& f, int w, int h) {
    const RECT whole{0, 0, w, h};
    // Must come before the divisions below, which need nonzero frame sizes.
    if (!FrameUsable(f) || w <= 0 || h <= 0) return whole;
    // side * num / den rounded, at least 1.
    auto scaled = [](int side, int num, int den) {
        return (int)std::max<int64_t>(1, ((int64_t)side * num * 2 + den) / (2 * (int64_t)den));
    };
    // Compares the two shapes by cross-multiplying, without rounding. A 640 x 480 frame in 1920 x
    // 1080 is not wider, so it keeps the height, gets width 1440 and starts at left = 240.
    const bool wider = (int64_t)f.width * h > (int64_t)f.height * w;
    const int pw = wider ? w : scaled(h, f.width, f.height);
    const int ph = wider ? scaled(w, f.height, f.width) : h;
    // A 1920 x 1080 frame in 1366 x 768 comes out 1365 wide; the one spare column is filled by
    // stretching.
    if (w - pw < 2 && h - ph < 2) return whole;
    const int left = (w - pw) / 2, top = (h - ph) / 2;
    return RECT{left, top, left + pw, top + ph};
}

}  // namespace

// `part` is in coordinates of the whole dstWidth x dstHeight picture and must lie inside it. `out`
// receives just that part, its rows packed without gaps; an unusable frame makes it black.
void ScaleVideoFrame(const VideoFrame& frame, int dstWidth, int dstHeight, const RECT& part, VideoScaling scaling,
                     Bgrx* out) {
    if (RectEmpty(part)) return;
    if (!FrameUsable(frame) || dstWidth <= 0 || dstHeight <= 0) {
        std::fill_n(out, (size_t)(part.right - part.left) * (size_t)(part.bottom - part.top), 0u);
        return;
    }
    const bool bgrx = frame.format == VideoPixelFormat::BGRx;
    if (scaling == VideoScaling::Nearest) {
        if (bgrx) ScaleNearest<VideoPixelFormat::BGRx>(frame, dstWidth, dstHeight, part, out);
        else ScaleNearest<VideoPixelFormat::RGB>(frame, dstWidth, dstHeight, part, out);
    } else {
        if (bgrx) ScaleBilinear<VideoPixelFormat::BGRx>(frame, dstWidth, dstHeight, part, out);
        else ScaleBilinear<VideoPixelFormat::RGB>(frame, dstWidth, dstHeight, part, out);
    }
}

// Returns pixels for `visible` only, packed at its width. They are reused while the picture, the
// overlay rectangle and the visible part stay the same, and the pointer holds until the next
// rebuild.
const Bgrx* ScreenComposer::ScaledFrame(const VideoOverlayState& overlay, const RECT& visible) {
    const RECT& r = overlay.rect;
    if (_frame == overlay.Picture() && std::memcmp(&_rect, &r, sizeof r) == 0 &&
        std::memcmp(&_visible, &visible, sizeof visible) == 0 && !_scaled.empty())
        return _scaled.data();
    _frame = overlay.Picture();
    _rect = r;
    _visible = visible;
    // Starts out black, which is what the bars and an overlay without a picture keep.
    _scaled.assign((size_t)(visible.right - visible.left) * (size_t)(visible.bottom - visible.top), 0u);
    if (!_frame) return _scaled.data();
    const RECT inRect = PictureRect(*_frame, r.right - r.left, r.bottom - r.top);
    const RECT picture{r.left + inRect.left, r.top + inRect.top, r.left + inRect.right, r.top + inRect.bottom};
    const RECT shown = RectIntersect(picture, visible);
    if (RectEmpty(shown)) return _scaled.data();
    // Relative to the picture's own corner, so clipping does not shift the scaling: a picture
    // starting at x = -100 and seen from x = 0 has part.left = 100.
    const RECT part{shown.left - picture.left, shown.top - picture.top, shown.right - picture.left,
                    shown.bottom - picture.top};
    const int pictureW = picture.right - picture.left, pictureH = picture.bottom - picture.top;
    // Only when the picture covers all of `visible` do its packed rows match the layout of _scaled
    // and can be written straight into it.
    if (std::memcmp(&shown, &visible, sizeof shown) == 0) {
        ScaleVideoFrame(*_frame, pictureW, pictureH, part, _scaling, _scaled.data());
        return _scaled.data();
    }
    // Bars in view: the picture's rows go between them.
    const size_t shownW = (size_t)(shown.right - shown.left), visibleW = (size_t)(visible.right - visible.left);
    std::vector<Bgrx> rows(shownW * (size_t)(shown.bottom - shown.top));
    ScaleVideoFrame(*_frame, pictureW, pictureH, part, _scaling, rows.data());
    for (int y = shown.top; y < shown.bottom; ++y)
        std::copy_n(rows.data() + (size_t)(y - shown.top) * shownW, shownW,
                    _scaled.data() + (size_t)(y - visible.top) * visibleW + (size_t)(shown.left - visible.left));
    return _scaled.data();
}

// `out` is addressed in screen coordinates, and only pixels of `area` that lie on the screen are
// written. outStride counts pixels, while fb.stride counts bytes.
void ScreenComposer::Compose(const FramebufferPixels& fb, const VideoOverlayState& overlay, const RECT& area,
                             Bgrx* out, int outStride) {
    const RECT screen{0, 0, fb.width, fb.height};
    const RECT a = RectIntersect(area, screen);
    if (RectEmpty(a)) return;
    RECT visible{};
    const Bgrx* scaled = nullptr;
    if (overlay.Shown() && !RectEmpty(overlay.rect)) {
        // Clipped to the screen and not to the area, so calls with different areas can share one
        // scaled picture. Nothing is scaled when the area misses the overlay.
        visible = RectIntersect(overlay.rect, screen);
        if (!RectEmpty(RectIntersect(visible, a))) scaled = ScaledFrame(overlay, visible);
    }
    const int scaledStride = visible.right - visible.left;
    for (int y = a.top; y < a.bottom; ++y) {
        const BYTE* src = fb.bits + (size_t)y * fb.stride + (size_t)a.left * 3;
        Bgrx* dst = out + (size_t)y * outStride + a.left;
        const bool videoRow = scaled && y >= visible.top && y < visible.bottom;
        // On rows without video both limits are a.right, so the test below fails before `scaled`,
        // possibly null, is read.
        const int vl = videoRow ? std::max(a.left, visible.left) : a.right;
        const int vr = videoRow ? std::min(a.right, visible.right) : a.right;
        for (int x = a.left; x < a.right; ++x, src += 3, ++dst) {
            if (x >= vl && x < vr && src[0] == kKeyB && src[1] == kKeyG && src[2] == kKeyR)
                *dst = scaled[(size_t)(y - visible.top) * scaledStride + (x - visible.left)];
            else
                *dst = ((Bgrx)src[2] << 16) | ((Bgrx)src[1] << 8) | src[0];
        }
    }
}

PngImage ComposeScreen() {
    FramebufferPixels fb;
    std::vector<BYTE> copy;
    {
        // Not ReadFramebuffer: that takes the damage a backend is waiting for.
        std::lock_guard<std::mutex> lock(GdiMutex());
        std::shared_ptr<Surface> s = ScreenSurfaceLocked();
        // Copied under the lock and composed after it is released, so drawing is not held up by
        // the scaling.
        copy.assign(s->Bits(), s->Bits() + s->ByteSize());
        fb = FramebufferPixels{s->Width(), s->Height(), s->Stride(), nullptr};
    }
    // Set only now that the copy is complete; `copy` must outlive the Compose call.
    fb.bits = copy.data();
    PngImage image;
    image.width = fb.width;
    image.height = fb.height;
    image.pixels.resize((size_t)fb.width * fb.height);
    ScreenComposer composer;
    composer.Compose(fb, VideoOverlayGetState(), RECT{0, 0, fb.width, fb.height}, image.pixels.data(), fb.width);
    return image;
}

}  // namespace plat
