// The parts every layout of the quib sending screen builds alike: the set items, the toggles and
// the page arrows.
#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"

#include <initializer_list>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/QuibButton.h"
#include "Game/Objects/UserInterface/QuibButtonScrollerItem.h"
#include "Game/Objects/UserInterface/ToggleButton.h"

namespace
{
constexpr const char* kQuibLayoutFont = "vudadure_22_black_stroke";

// One listener per event kind, so a click on the button reaches the screen before its release.
void ListenToQuibLayoutButton(CBaseButton& button, IButtonDelegate* screen, std::initializer_list<eButtonMode> modes)
{
    for (eButtonMode mode : modes)
        button.RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = mode, .pDelegate = screen});
}

uint32_t ToggleUnlockRound(int32_t round)
{
    return round > 0 ? static_cast<uint32_t>(round) : 0u;
}
} // namespace

std::shared_ptr<CFont> CQuibSpawningScreen::GetLayoutFont() const
{
    return m_pFontManager != nullptr ? m_pFontManager->GetFont(kQuibLayoutFont) : nullptr;
}

CQuibButtonScrollerItem* CQuibSpawningScreen::BuildSetItem(const SQuibSetColumns& columns, size_t i, CVec2 top,
                                                           CVec2 bottom)
{
    const std::shared_ptr<CFont> font = GetLayoutFont();
    CQuibSetFactory* sets = m_pGamePointers != nullptr ? m_pGamePointers->m_pQuibSetFactory : nullptr;
    CQuibFactory* quibs = m_pGamePointers != nullptr ? m_pGamePointers->m_pQuibFactory : nullptr;
    const bool hold = IsHoldToRepeat();
    auto* item = new CQuibButtonScrollerItem();
    const std::pair<const std::vector<std::string>*, CVec2> slots[] = {{&columns.top, top}, {&columns.bottom, bottom}};
    for (const auto& [names, at] : slots)
    {
        if (i >= names->size() || (*names)[i].empty())
            continue;
        // A missing file reads as an empty set, which has no type to send by.
        SQuibSetInfo* set = sets != nullptr ? sets->GetInfo((*names)[i] + ".quibset") : nullptr;
        if (set == nullptr || set->Type == 0)
        {
            // A name without a definition leaves its slot empty rather than a button that sends
            // nothing.
            LOG_ERROR("%s: no quib set \"%s\"; its slot stays empty", kQuibSetsFile, (*names)[i].c_str());
            continue;
        }
        auto* button = new CQuibButton(m_pInput, "QuibSet", m_pTextureManager, set, quibs, font, font);
        button->SetXY(at);
        button->SetParent(item);
        if (hold)
            ListenToQuibLayoutButton(
                *button, this,
                {BUTTON_MODE_CLICK, BUTTON_MODE_HELD_INSIDE, BUTTON_MODE_DRAGGED_OUT, BUTTON_MODE_RELEASED_INSIDE});
        else
            ListenToQuibLayoutButton(*button, this, {BUTTON_MODE_CLICK});
    }
    return item;
}

void CQuibSpawningScreen::BuildToggles(CBasePositionableObject& parent)
{
    const std::shared_ptr<CFont> font = GetLayoutFont();
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    const uint32_t camoRound = rules != nullptr ? ToggleUnlockRound(rules->GetInfo().CamoUnlockRound) : 0u;
    const uint32_t regenRound = rules != nullptr ? ToggleUnlockRound(rules->GetInfo().RegenUnlockRound) : 0u;
    m_pCamoToggle = new CToggleButton(m_pInput, "Camo", m_pTextureManager, font, camoRound);
    m_pCamoToggle->SetParent(&parent);
    ListenToQuibLayoutButton(*m_pCamoToggle, this, {BUTTON_MODE_CLICK});
    m_pRegenToggle = new CToggleButton(m_pInput, "Regen", m_pTextureManager, font, regenRound);
    m_pRegenToggle->SetParent(&parent);
    ListenToQuibLayoutButton(*m_pRegenToggle, this, {BUTTON_MODE_CLICK});
}

CSpriteButton* CQuibSpawningScreen::BuildPageButton(const char* name, const char* sprite, CVec2 position,
                                                    CBasePositionableObject& parent)
{
    const SSpriteInfo* frame =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("in_game_hud", sprite) : nullptr;
    auto* button = new CSpriteButton(m_pInput, name, position, frame, false);
    button->SetParent(&parent);
    ListenToQuibLayoutButton(*button, this, {BUTTON_MODE_CLICK});
    return button;
}
