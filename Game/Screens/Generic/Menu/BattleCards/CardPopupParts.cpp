#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"

#include <algorithm>
#include <cctype>

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/StateObject.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Objects/UserInterface/ScreenOpener.h"

namespace CardPopupParts
{
namespace
{
// Additive blending for the children, then the usual blending again (GL enums packed as the
// state object reads them).
constexpr uint32_t kAdditiveBlend = 0x20002u;
constexpr uint32_t kAlphaBlend = 0x400080u;

void Attach(CBasePositionableObject* node, CBasePositionableObject* parent, CVec2 position)
{
    node->SetXY(position);
    if (parent != nullptr)
        node->SetParent(parent);
}
} // namespace

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

CCompoundSprite* Layout(CGameSystemPointers* pointers, const std::string& folder, const std::string& file,
                        CBasePositionableObject* parent, CVec2 position)
{
    CCompoundSprite* layout = PopupLayouts::MakeCompound(pointers ? pointers->m_pTextureManager : nullptr,
                                                         pointers ? pointers->m_pEventManager : nullptr, folder, file);
    Attach(layout, parent, position);
    return layout;
}

CSprite* Sprite(CGameSystemPointers* pointers, const std::string& sheet, const std::string& name,
                CBasePositionableObject* parent, CVec2 position)
{
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    auto* sprite = new CSprite(position, textures ? textures->GetSpriteInfoPtr(sheet, name) : nullptr, false);
    Attach(sprite, parent, position);
    return sprite;
}

CTextObject* Text(CGameSystemPointers* pointers, const std::string& font, const std::string& text,
                  CBasePositionableObject* parent, CVec2 position, SPRITE_ALIGNMENT alignX, SPRITE_ALIGNMENT alignY)
{
    CFontManager* fonts = pointers ? pointers->m_pFontManager : nullptr;
    return PopupLayouts::MakeText(fonts ? fonts->GetFont(font) : nullptr, text, position, alignX, alignY, parent);
}

CStateObject* GlowGroup(CGameSystemPointers* pointers, const std::string& file, CBasePositionableObject* parent,
                        CVec2 position)
{
    auto* group = new CStateObject();
    group->AddStateBefore(CHANGE_STATE_BLEND_FUNC, kAdditiveBlend);
    group->AddStateAfter(CHANGE_STATE_BLEND_FUNC, kAlphaBlend);
    Attach(group, parent, position);
    Layout(pointers, kCardsFolder, file, group)->PlayLoopingRecursive(0.0f);
    return group;
}

CBattleCardDisplayItem* Card(CGameSystemPointers* pointers, const SBattleCardInfo* card, eBattleCardDisplaySize size,
                             CBasePositionableObject* parent, CVec2 position, bool lockedFace)
{
    const eBattleCardDisplayType type = card ? CBattleCardDisplayItem::NaturalDisplayType(*card) : eBCDT_Power;
    auto* item = new CBattleCardDisplayItem(pointers, card, type, size, false, lockedFace);
    Attach(item, parent, position);
    return item;
}

CSpriteButton* SpriteButton(CGameSystemPointers* pointers, IButtonDelegate* listener, const std::string& name,
                            const std::string& sheet, const std::string& sprite, CBasePositionableObject* parent,
                            CVec2 position)
{
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    auto* button = new CSpriteButton(pointers ? pointers->m_pInput : nullptr, name, position,
                                     textures ? textures->GetSpriteInfoPtr(sheet, sprite) : nullptr, true);
    if (listener != nullptr)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, listener});
    Attach(button, parent, position);
    return button;
}

CFlashingButton* FlashingButton(CGameSystemPointers* pointers, IButtonDelegate* listener, const std::string& name,
                                const std::string& folder, const std::string& file, CBasePositionableObject* parent,
                                CVec2 position)
{
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    SCompoundSprite* layout = textures ? textures->LoadCompound(folder, file, true) : nullptr;
    auto* button = new CFlashingButton(pointers ? pointers->m_pInput : nullptr, name, position, layout, true, "TAP");
    if (listener != nullptr)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, listener});
    Attach(button, parent, position);
    return button;
}

CColouredQuad* Quad(CBasePositionableObject* parent, CVec2 position, CVec2 size, CRGBA colour)
{
    auto* quad = new CColouredQuad(position, size);
    quad->SetColour(colour, COLOURED_CORNER_ALL);
    Attach(quad, parent, position);
    return quad;
}

CBasePositionableObject* WaitOverlay(CGameSystemPointers* pointers, CBasePositionableObject* parent, CVec2 centre)
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const CVec2 size(static_cast<float>(display->fullWidth.load()), static_cast<float>(display->screenHeight.load()));
    auto* root = new CBasePositionableObject();
    Attach(root, parent, centre);
    Quad(root, CVec2(), size, CRGBA(0, 0, 0, 150));
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    (new CSpinner(textures ? textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr))->SetParent(root);
    root->m_bVisible = false;
    return root;
}

bool OpenScreen(CGameSystemPointers* pointers, CBaseScreen* parent, const std::string& name, IScreenData* data,
                float depth)
{
    return ScreenOpener::Open(pointers, parent, name, data, depth);
}
void RoutePress(CBaseButton* button, CBaseButton*& pending, CInput* input, const std::function<void(CBaseButton&)>& act)
{
    if (button == nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        pending = button;
    else
        act(*button);
    if (input != nullptr)
        input->ResetInput();
}
const SBattleCardInfo* FindCardByName(CGameSystemPointers* pointers, const std::string& name)
{
    CBattleCardDataList* cards = pointers != nullptr ? pointers->m_pBattleCardDataList : nullptr;
    if (cards == nullptr || name.empty())
        return nullptr;
    return cards->GetInfo(name, false);
}

} // namespace CardPopupParts
