#pragma once

#include <string>

#include "Framework/NewFramework/Graphics/Management/Texture.h"

class CBaseFileIO;
class CFilePolicy;

// The image decoders and the pixel conversion, as the texture loader and the OpenGL texture
// listener reach them. Each returns a block from the standard allocator (released with free), or
// null after logging why. Tests install fakes here; the game uses the built-in table.
struct STextureDecoderTable
{
    using PNGDecoder = unsigned char* (*)(CBaseFileIO* fileIO, const char* name, CFilePolicy& policy, int* width,
                                          int* height);
    using PVRDecoder = unsigned char* (*)(const char* path, int* width, int* height, unsigned int* formatCode,
                                          unsigned int* size);
    using JPEGDecoder = unsigned char* (*)(CBaseFileIO* fileIO, const std::string& name, CFilePolicy& policy,
                                           int* width, int* height, unsigned int* size);
    using JPNGDecoder = unsigned char* (*)(CBaseFileIO* fileIO, const std::string& name, int* width, int* height,
                                           unsigned int* size);
    using PixelConverter = unsigned char* (*)(void* pixels, ePixelFormat from, ePixelFormat to, unsigned int width,
                                              unsigned int height);

    PNGDecoder loadPNG = nullptr;
    PVRDecoder loadPVR = nullptr;
    JPEGDecoder loadJPEG = nullptr;
    JPNGDecoder loadJPNG = nullptr;
    PixelConverter convertPixels = nullptr;

    // The table in use. Replaced only before textures load (start-up, a test's set-up), so the
    // loader thread reads it without a lock.
    static const STextureDecoderTable& Get();
    // Installs a table; an entry left null keeps the built-in one.
    static void Set(const STextureDecoderTable& table);
    // Back to the built-in table; for tests.
    static void Reset();
};
