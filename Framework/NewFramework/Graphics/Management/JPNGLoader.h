#pragma once

#include <string>

class CBaseFileIO;

// JPNG: a JPEG colour image and a PNG alpha mask of the same size in one file, found through the
// file's 16-byte trailer. Opens the name through the asset policy and decodes it into RGBA, one
// byte a channel, each side padded by its remainder by four (the padding pixels are 0, 0, 0, 0);
// size is width × height × 4. Null, logged, when the file cannot be opened or decoded.
unsigned char* LoadJPNGTexture(CBaseFileIO* fileIO, const std::string& name, int* width, int* height,
                               unsigned int* size);
