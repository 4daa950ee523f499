#pragma once

#include <string>

#include "Framework/NewFramework/Graphics/Management/Texture.h"

class CBaseFileIO;
class CFilePolicy;

// Decodes one texture file by its kind, the texture loader's single call into the decoders:
//   png  load_png through the policy, RGBA; size = width × height × 4
//   pvr  LoadPVRTexture by its path (not through the policy); formatCode = the PVR pixel type
//   jpg  LoadJPEGTexture through the policy, RGB
//   jpng LoadJPNGTexture through the asset policy, whatever the policy given
// Width and height start at 1, formatCode and size at 0. Null for kind empty or any other value,
// and when the decoder fails (it logs why). The block is released with free.
unsigned char* DecodeImageFile(CBaseFileIO* fileIO, eTextureType type, const std::string& file, CFilePolicy& policy,
                               int* width, int* height, unsigned int* formatCode, unsigned int* size);
