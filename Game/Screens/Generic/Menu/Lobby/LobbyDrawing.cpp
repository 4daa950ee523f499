#include "Game/Screens/Generic/Menu/Lobby/LobbyDrawing.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"

namespace LobbyDrawing
{
float ScreenWidth()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
}

float ScreenHeight()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
}

CVec2 FromTopLeft(float x, float y)
{
    return CVec2(x - ScreenWidth() * 0.5f, y - ScreenHeight() * 0.5f);
}

void SetBarName(CTextObject& name, const std::string& text)
{
    // Our middle box reaches 32 points either side of the centre, where the panels hang from.
    constexpr float kMiddleClear = 40.0f;
    name.SetText(text);
    name.SetScale(1.0f, 1.0f);
    name.ScaleToFit(std::max(0.0f, std::abs(name.GetX()) - kMiddleClear), 0.0f);
}

void SetInviteCode(CTextObject& code, const std::string& text, float room)
{
    code.SetText(text);
    code.SetScale(1.0f, 1.0f);
    if (room > 0.0f)
        code.ScaleToFit(room, 0.0f);
}

std::shared_ptr<CFont> Font(const SLobbyModuleData& data, const char* name)
{
    return data.pPointers && data.pPointers->m_pFontManager ? data.pPointers->m_pFontManager->GetFont(name) : nullptr;
}

CSprite* AddSprite(const SLobbyModuleData& data, CBasePositionableObject* parent, const char* sheet, const char* cell,
                   CVec2 position)
{
    CTextureManager* textures = data.pPointers ? data.pPointers->m_pTextureManager : nullptr;
    if (!parent || !textures || !textures->GetSpriteInfoExists(sheet, cell))
        return nullptr;
    auto* sprite = new CSprite(position, textures->GetSpriteInfoPtr(sheet, cell), false);
    sprite->SetParent(parent);
    return sprite;
}

CCompoundSprite* AddLayout(const SLobbyModuleData& data, CBasePositionableObject* parent, const char* folder,
                           const std::string& file, CVec2 position)
{
    CTextureManager* textures = data.pPointers ? data.pPointers->m_pTextureManager : nullptr;
    CEventManager* events = data.pPointers ? data.pPointers->m_pEventManager : nullptr;
    auto* compound =
        new CCompoundSprite(position, textures ? textures->LoadCompound(folder, file, false) : nullptr, events);
    if (parent)
        compound->SetParent(parent);
    return compound;
}

CTextObject* AddText(const SLobbyModuleData& data, CBasePositionableObject* parent, const char* font,
                     const std::string& text, CVec2 position, SPRITE_ALIGNMENT alignX)
{
    auto* object = new CTextObject(position, Font(data, font), text);
    object->SetAlignmentXY(alignX, SPRITE_ALIGNMENT_CENTRE);
    if (parent)
        object->SetParent(parent);
    return object;
}
} // namespace LobbyDrawing
