// Sprite-sheet descriptions from outside: the description itself, the sheets and nested files it
// names (it may name itself), cells, animations and cell blocks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The same bytes serve as the top-level description and as a sheet it may name.
    fuzz::WriteResource("Assets/Textures/Fuzz.xml", data, size);
    fuzz::WriteResource("Assets/Textures/Low/fuzz.xml", data, size);
    {
        OSXFileIO files;
        CTextureLoader loader(nullptr);
        CTextureManager textures(&loader, &files);
        textures.LoadTextureXMLFile("Assets/Textures/Fuzz.xml", false);
        textures.GetLoadedTextures(true, true);
    }
    CRenderQueue::DestroySingleton();
    return 0;
}
