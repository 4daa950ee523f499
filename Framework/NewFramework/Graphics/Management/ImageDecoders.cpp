#include "Framework/NewFramework/Graphics/Management/ImageDecoders.h"

#include "Framework/NewFramework/Graphics/Management/TextureDecoderTable.h"

unsigned char* DecodeImageFile(CBaseFileIO* fileIO, eTextureType type, const std::string& file, CFilePolicy& policy,
                               int* width, int* height, unsigned int* formatCode, unsigned int* size)
{
    int w = 1;
    int h = 1;
    unsigned int code = 0;
    unsigned int bytes = 0;
    unsigned char* pixels = nullptr;

    // Through the decoder table, so tests can stand fakes in for the real decoders.
    const STextureDecoderTable& decoders = STextureDecoderTable::Get();
    switch (type)
    {
    case TEXTURE_TYPE_PNG:
        pixels = decoders.loadPNG(fileIO, file.c_str(), policy, &w, &h);
        // Every PNG comes out as RGBA; the decoder's sizes are at most kMaxImageSide, so this fits.
        bytes = static_cast<unsigned int>(w) * static_cast<unsigned int>(h) * 4u;
        break;
    case TEXTURE_TYPE_PVR:
        pixels = decoders.loadPVR(file.c_str(), &w, &h, &code, &bytes);
        break;
    case TEXTURE_TYPE_JPG:
        pixels = decoders.loadJPEG(fileIO, file, policy, &w, &h, &bytes);
        break;
    case TEXTURE_TYPE_JPNG:
        pixels = decoders.loadJPNG(fileIO, file, &w, &h, &bytes);
        break;
    case TEXTURE_TYPE_EMPTY:
    default:
        break;
    }

    if (width)
        *width = w;
    if (height)
        *height = h;
    if (formatCode)
        *formatCode = code;
    if (size)
        *size = bytes;
    return pixels;
}
