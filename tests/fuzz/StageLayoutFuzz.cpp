// Keyframe layouts from outside: stage options, actors, nested layouts (which may name
// themselves), timelines, events and custom variables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteResource("Assets/JSON/UILayout/fuzz.json", data, size);
    {
        OSXFileIO files;
        CTextureLoader loader(nullptr);
        CTextureManager textures(&loader, &files);
        textures.AddTexture("menu", 64, 64);
        CStageLoader stage;
        SCompoundSprite compound;
        stage.Load(&textures, &files, "Assets/JSON/UILayout/", "fuzz.json", compound, true);
    }
    CRenderQueue::DestroySingleton();
    return 0;
}
