#include "Framework/NewFramework/Graphics/Management/TextureDecoderTable.h"

#include "Framework/NewFramework/Debug/Logging.h"

namespace
{
// Stand-ins that refuse every image until the real decoders are listed in c_BuiltInDecoders.
unsigned char* MissingPNGDecoder(CBaseFileIO*, const char* name, CFilePolicy&, int*, int*)
{
    LOG_ERROR("No PNG decoder is installed; cannot decode '%s'", name ? name : "");
    return nullptr;
}

unsigned char* MissingPVRDecoder(const char* path, int*, int*, unsigned int*, unsigned int*)
{
    LOG_ERROR("No PVR decoder is installed; cannot decode '%s'", path ? path : "");
    return nullptr;
}

unsigned char* MissingJPEGDecoder(CBaseFileIO*, const std::string& name, CFilePolicy&, int*, int*, unsigned int*)
{
    LOG_ERROR("No JPEG decoder is installed; cannot decode '%s'", name.c_str());
    return nullptr;
}

unsigned char* MissingJPNGDecoder(CBaseFileIO*, const std::string& name, int*, int*, unsigned int*)
{
    LOG_ERROR("No JPNG decoder is installed; cannot decode '%s'", name.c_str());
    return nullptr;
}

unsigned char* MissingPixelConverter(void*, ePixelFormat from, ePixelFormat to, unsigned int, unsigned int)
{
    LOG_ERROR("No pixel conversion is installed; cannot convert format %d to %d", static_cast<int>(from),
              static_cast<int>(to));
    return nullptr;
}

const STextureDecoderTable c_BuiltInDecoders = {&MissingPNGDecoder, &MissingPVRDecoder, &MissingJPEGDecoder,
                                                &MissingJPNGDecoder, &MissingPixelConverter};

STextureDecoderTable g_decoders = c_BuiltInDecoders;
} // namespace

const STextureDecoderTable& STextureDecoderTable::Get()
{
    return g_decoders;
}

void STextureDecoderTable::Set(const STextureDecoderTable& table)
{
    g_decoders.loadPNG = table.loadPNG ? table.loadPNG : c_BuiltInDecoders.loadPNG;
    g_decoders.loadPVR = table.loadPVR ? table.loadPVR : c_BuiltInDecoders.loadPVR;
    g_decoders.loadJPEG = table.loadJPEG ? table.loadJPEG : c_BuiltInDecoders.loadJPEG;
    g_decoders.loadJPNG = table.loadJPNG ? table.loadJPNG : c_BuiltInDecoders.loadJPNG;
    g_decoders.convertPixels = table.convertPixels ? table.convertPixels : c_BuiltInDecoders.convertPixels;
}

void STextureDecoderTable::Reset()
{
    g_decoders = c_BuiltInDecoders;
}
