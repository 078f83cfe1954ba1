// The BMP, TGA and PCX readers as the loader front calls them: each reads
// its file whole and decodes the bytes.

#include "image/bmp_reader.h"
#include "image/image_loader.h"
#include "image/pcx_reader.h"
#include "image/tga_reader.h"
#include "image/whole_file.h"

int LoadBmp(const char* fileName, uint8_t** pixels, uint32_t* width, uint32_t* height,
            int32_t* channels) {
  return DecodeWholeFile(fileName, DecodeBmp, pixels, width, height, channels);
}

int LoadTga(const char* fileName, uint8_t** pixels, uint32_t* width, uint32_t* height,
            int32_t* channels) {
  return DecodeWholeFile(fileName, DecodeTga, pixels, width, height, channels);
}

int LoadPcx(const char* fileName, uint8_t** pixels, uint32_t* width, uint32_t* height,
            int32_t* channels) {
  return DecodeWholeFile(fileName, DecodePcx, pixels, width, height, channels);
}
