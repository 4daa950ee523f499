#pragma once

#include <string>

class CBaseFileIO;
class CFilePolicy;

// JPEG decoding through libjpeg. Colour comes out as three bytes R, G, B a pixel, top row first,
// in a block padded to the sizes below (padding bytes are zero). A decoder that fails logs why
// and returns null.

// Opens the name through the policy and decodes it into a new block. Width and height are
// reported rounded up to multiples of four (so every RGB row starts on a four-byte boundary);
// size is width × height × 3.
unsigned char* LoadJPEGTexture(CBaseFileIO* fileIO, const std::string& name, CFilePolicy& policy, int* width,
                               int* height, unsigned int* size);

// Decodes a JPEG stream held in memory. Here each side is reported with its remainder by four
// added (5 gives 6, 6 gives 8, 7 gives 10), which JPNG textures rely on; size is width × height × 3.
// With out null a new block is made; otherwise the image goes into out, and a block whose
// capacity is too small for it fails the decode.
unsigned char* LoadJPEGTexture(unsigned char* data, unsigned int length, int* width, int* height, unsigned int* size,
                               unsigned char* out, unsigned int capacity);
