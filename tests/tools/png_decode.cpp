/*
 * Decodes a PNG through libpng without asking for conversions, so tests see the stored pixels and
 * which optional chunks are present. DecodePng owns the file and the row table, and ReadInto owns
 * the libpng structures. Callers must check ok first, since a failed read can leave other fields
 * filled.
 */
#include "png_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// libpng's error handler must not return; this jumps to the setjmp in ReadInto.
void FailDecode(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

// Fills `out` through libpng; nothing in here has a destructor, so the jump
// back from the error handler skips nothing.
bool ReadInto(std::FILE* file, DecodedPng* out, std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailDecode, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Errors from the calls below land here, so it must come before them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->bitDepth = png_get_bit_depth(png, info);
  out->colourType = png_get_color_type(png, info);
  out->hasGamma = png_get_valid(png, info, PNG_INFO_gAMA) != 0;
  out->hasBackground = png_get_valid(png, info, PNG_INFO_bKGD) != 0;
  out->hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  out->hasColourProfile = png_get_valid(png, info, PNG_INFO_sRGB | PNG_INFO_iCCP | PNG_INFO_cHRM);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // Bounds the allocation before the header's sizes are used.
  if (out->height > 8192 || rowBytes > 65536) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  out->pixels.resize(rowBytes * out->height);
  rows->resize(out->height);
  // Row pointers are taken after the resize, which could move the buffer.
  for (uint32_t y = 0; y < out->height; ++y) (*rows)[y] = &out->pixels[y * rowBytes];
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

DecodedPng DecodePng(const std::string& path) {
  DecodedPng out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return out;
  std::vector<png_bytep> rows;
  out.ok = ReadInto(file, &out, &rows);
  std::fclose(file);
  return out;
}
