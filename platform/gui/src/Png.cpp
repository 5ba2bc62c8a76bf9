// PNG snapshots and reading (libpng classic interface).
#include "gui/internal/Png.h"

#include "gui/internal/GdiObjects.h"
#include "gui/internal/Screen.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {

// Copies pixels from a device context or the framebuffer into a PngImage, and moves such images to
// and from PNG files. Both capture calls hold GdiMutex while CaptureSurface reads, so no other
// holder of that mutex can draw halfway through the copy. WritePng and ReadPng need no such lock:
// they convert between Bgrx pixels and R, G, B bytes and leave the libpng work to WriteRows and
// ReadRows. Pixels lie row by row from the top without padding, so (x, y) of an image is at y *
// width + x.
void CaptureSurface(const Surface& s, const RECT& r, PngImage* out) {
    out->width = r.right - r.left;
    out->height = r.bottom - r.top;
    out->pixels.resize((size_t)out->width * out->height);
    size_t i = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out->pixels[i++] = s.GetBgrx(x, y);
}

// libpng reports errors with longjmp: the frames below hold plain data only.
bool WriteRows(FILE* f, int width, int height, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error further down jumps back here with a nonzero result. The file is left open,
    // since WritePng closes it on both outcomes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 1);  // snapshots are written often and read rarely
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Reads an image as 8-bit RGB rows into a malloc'ed buffer (*rgb).
bool ReadRows(FILE* f, int* width, int* height, png_bytep* rgb) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Volatile because both pointers change after setjmp: otherwise their values would be
    // indeterminate after a longjmp. Starting at null lets the error branch free them even when
    // the failure comes before the allocation.
    png_bytep volatile buffer = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        std::free(buffer);
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // No gamma transform: bytes come back as stored.
    png_set_expand(png);
    // The transforms must be set before png_read_update_info, so that png_get_rowbytes reports the
    // converted size and not the stored one.
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    // ReadPng indexes three bytes a pixel, so a 100 pixel wide image must report 300 bytes a row.
    // png_error does not return; it jumps to the cleanup above.
    if (w == 0 || h == 0 || w > 65535 || h > 65535 || rowBytes != (size_t)w * 3) png_error(png, "unexpected format");
    buffer = (png_bytep)std::malloc(rowBytes * h);
    rows = (png_bytep*)std::malloc(sizeof(png_bytep) * h);
    if (!buffer || !rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = buffer + rowBytes * y;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Only the row table goes here: the pixel buffer passes to the caller, who must release it
    // with std::free.
    std::free(rows);
    *width = (int)w;
    *height = (int)h;
    *rgb = buffer;
    return true;
}

}  // namespace

bool CaptureDc(HDC hdc, const RECT* rect, PngImage* out) {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<GdiDc> dc = DcLocked(hdc);
    if (!dc || !out) return false;
    const Surface& s = *dc->Target();
    // A given rectangle is in the DC's own coordinates; it is moved to device coordinates and cut
    // to the surface, so the captured image can be smaller than asked for.
    RECT r = rect ? RectIntersect(dc->ToDevice(*rect), s.Bounds()) : s.Bounds();
    if (RectEmpty(r)) return false;
    CaptureSurface(s, r, out);
    return true;
}

PngImage CaptureFramebuffer() {
    std::lock_guard<std::mutex> lock(GdiMutex());
    std::shared_ptr<Surface> fb = ScreenSurfaceLocked();
    PngImage image;
    CaptureSurface(*fb, fb->Bounds(), &image);
    return image;
}

bool WritePng(const std::string& hostPath, const PngImage& image) {
    // The loops below rely on the pixel count matching the size; a mismatch is refused before the
    // file is opened, so an existing one stays as it was.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != (size_t)image.width * image.height)
        return false;
    std::vector<png_byte> rgb((size_t)image.width * image.height * 3);
    std::vector<png_bytep> rows((size_t)image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        Bgrx p = image.pixels[i];
        // Red is in bits 16 to 23 of a Bgrx: 0x112233 becomes the bytes 0x11, 0x22, 0x33.
        rgb[i * 3] = (png_byte)(p >> 16);
        rgb[i * 3 + 1] = (png_byte)(p >> 8);
        rgb[i * 3 + 2] = (png_byte)p;
    }
    for (int y = 0; y < image.height; ++y) rows[(size_t)y] = rgb.data() + (size_t)y * image.width * 3;
    FILE* f = std::fopen(hostPath.c_str(), "wb");
    if (!f) return false;
    bool ok = WriteRows(f, image.width, image.height, rows.data());
    // fclose stands first so that it runs even after a failed write. It also flushes buffered
    // data, so its failure means an incomplete file.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(hostPath.c_str());
    return ok;
}

bool ReadPng(const std::string& hostPath, PngImage* out) {
    if (!out) return false;
    FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f) return false;
    int w = 0, h = 0;
    png_bytep rgb = nullptr;
    bool ok = ReadRows(f, &w, &h, &rgb);
    std::fclose(f);
    // ReadRows has freed its buffers by now, and *out is still unchanged.
    if (!ok) return false;
    out->width = w;
    out->height = h;
    out->pixels.resize((size_t)w * h);
    for (size_t i = 0; i < out->pixels.size(); ++i)
        out->pixels[i] = ((Bgrx)rgb[i * 3] << 16) | ((Bgrx)rgb[i * 3 + 1] << 8) | rgb[i * 3 + 2];
    std::free(rgb);
    return true;
}

}  // namespace plat
