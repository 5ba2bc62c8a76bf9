/*
 * Moves 24-bit RGB images between memory and PNG files through libpng's row-by-row interface. The
 * writer throws on failure and the reader returns false with a reason, but both take the same
 * path: open the file, create libpng's two structs, set a setjmp point for its errors, pass the
 * header, then the pixels one row at a time. The structs have to be destroyed by hand on each way
 * out, while the file closes itself.
 */
#include "Png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace art {

namespace {

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

void WriteRgbPng(const std::string& path, const RgbImage& image) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // A null png leaves info null too, so one test covers both allocations.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng: out of memory");
    }
    // With no error handler given, libpng reports a fatal error by jumping back here, where setjmp
    // then returns non-zero.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: cannot encode " + path);
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) png_write_row(png, image.At(0, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // FileCloser ignores the result of fclose, so a failure to write the last buffered bytes has
    // to be caught here.
    if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + path);
}

bool ReadRgbPng(const std::string& path, RgbImage& image, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return fail("cannot open");
    png_byte signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        return fail("not a PNG file");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail("libpng: out of memory");
    }
    RgbImage result;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return fail("undecodable PNG");
    }
    png_init_io(png, file.get());
    // The signature check has already taken these 8 bytes from the file.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const png_byte colorType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (colorType & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    png_read_update_info(png, info);
    // The result holds three bytes a pixel, so a width of 100 must give exactly 300; longer rows
    // would run past their place.
    if (png_get_rowbytes(png, info) != png_get_image_width(png, info) * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        return fail("unsupported PNG layout");
    }
    result = RgbImage(int(png_get_image_width(png, info)), int(png_get_image_height(png, info)));
    for (int y = 0; y < result.height; ++y) png_read_row(png, result.At(0, y), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // The caller's image is replaced only once the whole file has decoded.
    image = std::move(result);
    return true;
}

}  // namespace art
