#include "Framework/NewFramework/Graphics/Management/TextureDecoderTable.h"

#include "Framework/NewFramework/Graphics/Management/JPEGLoader.h"
#include "Framework/NewFramework/Graphics/Management/JPNGLoader.h"
#include "Framework/NewFramework/Graphics/Management/PNGLoader.h"
#include "Framework/NewFramework/Graphics/Management/PVRLoader.h"
#include "Framework/NewFramework/Utilities/Images/PixelConversion.h"

namespace
{
const STextureDecoderTable c_BuiltInDecoders = {&load_png, &LoadPVRTexture, &LoadJPEGTexture, &LoadJPNGTexture,
                                                &PIXEL_CONVERSION::ConvertPixels};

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
