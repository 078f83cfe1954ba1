#pragma once

#include <cstdint>

#include "image/image_data.h"

// Decodes the file into the four out-parameters, choosing the reader by the
// exact, case-sensitive extension after the last '.'. The caller passes
// *pixels == nullptr; on a nonzero result *pixels is still null.
int LoadImageFile(const char* fileName, uint8_t** pixels, uint32_t* width, uint32_t* height,
                  int32_t* channels);

// The readers, each with LoadImageFile's parameters. The BMP, TGA and PCX
// readers read the file whole and decode its bytes (DecodeBmp, DecodeTga and
// DecodePcx); the PNG reader hands libpng the open file (DecodePngStream).
bool LoadPng(const char* fileName, uint8_t** pixels, uint32_t* width, uint32_t* height,
             int32_t* channels);
int LoadBmp(const char* fileName, uint8_t** pixels, uint32_t* width, uint32_t* height,
            int32_t* channels);
int LoadTga(const char* fileName, uint8_t** pixels, uint32_t* width, uint32_t* height,
            int32_t* channels);
int LoadPcx(const char* fileName, uint8_t** pixels, uint32_t* width, uint32_t* height,
            int32_t* channels);
