#pragma once

#include "Framework/NewFramework/Graphics/Management/Texture.h"

// Conversions of decoded pixels into the 16-bit and grey-alpha formats textures are uploaded in.
// 16-bit values are stored in the machine's byte order.
namespace PIXEL_CONVERSION
{
// A new block (released with free) holding the pixels in the target format; the source is left
// as it is. Null, logged, for a pair of formats without a conversion: RGBA_8888 converts to
// RGBA_4444, RGB_565, GA_88 and GA_88_PreMult; RGB_888 to RGB_565.
unsigned char* ConvertPixels(void* pixels, ePixelFormat from, ePixelFormat to, unsigned int width, unsigned int height);

// The workers read rows without padding. The three RGBA ones write rows for the upload's
// four-byte alignment: with an odd width each row ends in one more pixel, a copy of its last.
void rgb888_to_rgb565(void* from, void* to, unsigned int width, unsigned int height);
void rgb8888_to_rgb565(void* from, void* to, unsigned int width, unsigned int height);
void rgba8888_to_rgba4444(void* from, void* to, unsigned int width, unsigned int height);
// Grey is the mean of red, green and blue; premultiply multiplies it by alpha.
void rgba8888_to_ga88(void* from, void* to, unsigned int width, unsigned int height, bool premultiply);
} // namespace PIXEL_CONVERSION
