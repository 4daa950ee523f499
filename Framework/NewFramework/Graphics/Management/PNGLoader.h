#pragma once

class CBaseFileIO;
class CFilePolicy;
class IFile;

// PNG decoding through libpng. Every block comes from malloc; the caller releases it with free.
// A decoder that fails logs why and returns null.

// Opens the name through the policy and decodes it as RGBA, one byte a channel, top row first.
unsigned char* load_png(CBaseFileIO* fileIO, const char* name, CFilePolicy& policy, int* width, int* height);

// The decoder proper, reading from an open file. greyToRgb turns grey into RGB, addAlpha gives
// images without transparency an opaque alpha byte, topRowFirst keeps the file's row order
// (otherwise the image is turned upside down).
unsigned char* load_png(IFile* file, int* width, int* height, bool greyToRgb, bool addAlpha, bool topRowFirst);

// Decodes a PNG held in memory, with no grey-to-RGB and no added alpha, top row first: an 8-bit
// greyscale image gives one byte a pixel.
unsigned char* load_png_memory(unsigned char* data, unsigned int length, int* width, int* height);
// The same, also giving the bytes of one decoded row, so a caller can tell the layout it got.
unsigned char* load_png_memory(unsigned char* data, unsigned int length, int* width, int* height,
                               unsigned int* rowBytes);
