#include "Game/Objects/Chat/CannedChatArt.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Application/GameSystemPointers.h"

namespace
{
constexpr const char* kChatLayoutFolder = "Assets/JSON/UILayout/Canned Chat/";
}

SCompoundSprite* CCannedChatArt::Layout(CGameSystemPointers* pointers, const std::string& file)
{
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    if (textures == nullptr || file.empty())
        return nullptr;
    SCompoundSprite* layout = textures->LoadCompound(kChatLayoutFolder, file + ".json", true);
    if (layout == nullptr)
        LOG_ERROR("Canned chat: no layout \"%s.json\"", file.c_str());
    return layout;
}

CCompoundSprite* CCannedChatArt::MakeLayout(CGameSystemPointers* pointers, const std::string& file, float x, float y)
{
    SCompoundSprite* layout = Layout(pointers, file);
    return layout != nullptr ? new CCompoundSprite(CVec2(x, y), layout, nullptr) : nullptr;
}
