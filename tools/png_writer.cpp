/*
 * Writes an RGB picture as a PNG through libpng. The outer function checks the picture, prepares
 * row pointers and owns the file from opening to closing or removal; the inner one makes the
 * libpng calls and turns an error jump into a false result.
 */
#include "tools/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// libpng does not allow an error handler to return, so this one jumps back to the setjmp in
// WriteRows, which then sees 1.
void ReportPngError(png_structp png, png_const_charp message) {
  std::fprintf(stderr, "libpng error: %s\n", message);
  png_longjmp(png, 1);
}

void ReportPngWarning(png_structp, png_const_charp message) {
  std::fprintf(stderr, "libpng warning: %s\n", message);
}

// Everything that libpng may jump out of lives here, with no objects that
// need destructors, so the longjmp skips nothing that must be unwound.
bool WriteRows(std::FILE* file, const RgbImage& image, png_bytep* rows) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ReportPngError, ReportPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Both pointers are set before this point and not changed until cleanup, so they still hold
  // their values after a jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngRgb(const std::string& path, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3) {
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.At(0, y));
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = WriteRows(file, image, rows.data());
  // Closing flushes buffered bytes, so a full disk may show up here first. The file is closed even
  // after a failed write, before it is removed.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  std::remove(path.c_str());
  return false;
}
