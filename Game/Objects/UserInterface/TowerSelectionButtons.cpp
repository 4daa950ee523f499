#include "Game/Objects/UserInterface/TowerSelectionButtons.h"

#include <cmath>
#include <cstdio>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
constexpr float kCountInset = 8.0f;
const CVec2 kEnergyIconOffset(5.0f, 15.0f);

CVec2 RoundedXY(float x, float y)
{
    return CVec2(std::round(x), std::round(y));
}

CTextObject* MakeTileText(const std::shared_ptr<CFont>& font, CVec2 position, SPRITE_ALIGNMENT alignX,
                          CBasePositionableObject* parent)
{
    auto* text = parent->AddChild(std::make_unique<CTextObject>(position, font, "?"));
    text->SetAlignmentXY(alignX, SPRITE_ALIGNMENT_CENTRE);
    return text;
}
} // namespace

CTowerSelectionButtons::CTowerSelectionButtons(uint64_t type, const SSpriteInfo* unavailableMark,
                                               const SSpriteInfo* icon, const SSpriteInfo* box,
                                               const SSpriteInfo* energyIcon, const std::string& towerName,
                                               const std::string& iconName, const std::shared_ptr<CFont>& font,
                                               bool hideHeldCount)
    : m_pIconRecord(icon), m_TowerType(type), m_TowerName(towerName), m_IconName(iconName),
      m_bHideHeldCount(hideHeldCount)
{
    // The box first, so the half sizes of the texts come from it.
    if (box != nullptr)
    {
        m_pBoxSprite = AddChild(std::make_unique<CSprite>(CVec2(), box, false));
    }
    if (icon != nullptr)
    {
        m_pIconSprite = AddChild(std::make_unique<CSprite>(CVec2(), icon, false));
        if (energyIcon != nullptr)
        {
            m_pEnergyIcon = m_pIconSprite->AddChild(std::make_unique<CSprite>(kEnergyIconOffset, energyIcon, false));
            m_pEnergyIcon->m_bVisible = false;
        }
    }
    if (unavailableMark != nullptr)
    {
        m_pUnavailableMark = AddChild(std::make_unique<CSprite>(CVec2(), unavailableMark, false));
        m_pUnavailableMark->m_bVisible = false;
    }
    if (font == nullptr)
        return;

    const CVec2 half = m_pBoxSprite != nullptr ? m_pBoxSprite->GetHalfSize() * m_pBoxSprite->GetScale() : CVec2();
    m_pCostText = MakeTileText(font, RoundedXY(half.x, half.y), SPRITE_ALIGNMENT_RIGHT, this);
    m_pHeldCountText =
        MakeTileText(font, RoundedXY(half.x - kCountInset, half.y - kCountInset), SPRITE_ALIGNMENT_CENTRE, this);
    m_pAllowanceText =
        MakeTileText(font, RoundedXY(half.x - kCountInset, kCountInset - half.y), SPRITE_ALIGNMENT_CENTRE, this);
    m_pAllowanceText->SetColour(CRGBA(255, 234, 0, 255), 0);
}

CTowerSelectionButtons::~CTowerSelectionButtons()
{
    DeleteChildren();
}

void CTowerSelectionButtons::_DeleteChildrenInternal()
{
    m_pUnavailableMark = nullptr;
    m_pIconSprite = nullptr;
    m_pPlaceholderIcon = nullptr;
    m_pEnergyIcon = nullptr;
    m_pBoxSprite = nullptr;
    m_pCostText = nullptr;
    m_pHeldCountText = nullptr;
    m_pAllowanceText = nullptr;
}

// --- Per frame ---

void CTowerSelectionButtons::Process(const SGameTime& /*time*/)
{
    // 1. The price follows the availability the owner wrote.
    m_Texts.SetAvailability(m_Availability);
    if (m_pCostText != nullptr)
    {
        m_pCostText->m_bVisible = m_Texts.IsCostShown();
        if (m_pCostText->m_bVisible)
            m_pCostText->SetColour(m_Texts.GetCostColour(), 0);
    }

    // 2. The counts need both texts and the side.
    if (m_pHeldCountText == nullptr || m_pAllowanceText == nullptr)
        return;
    if (m_pGamePointers == nullptr)
    {
        m_pHeldCountText->m_bVisible = false;
        m_pAllowanceText->m_bVisible = false;
        return;
    }

    // 3. - 5. The alternative swap, then the counts.
    SwapToAlternativeIfOutOfStock();
    UpdateHeldCount();
    UpdateAllowance();
}

void CTowerSelectionButtons::SwapToAlternativeIfOutOfStock()
{
    if (m_AltType == 0)
        return;
    const CPlayerProfileV1* player = m_pGamePointers->m_pPlayerProfile;
    const CGameProfile* game = m_pGamePointers->m_pGameProfile;
    auto held = [&](uint64_t type)
    {
        return (player != nullptr ? player->GetInventoryTowerCount(type) : 0u) +
               (game != nullptr ? game->GetInventoryTowerCount(type) : 0u);
    };
    if (held(m_TowerType) != 0 || held(m_AltType) == 0)
        return;

    std::swap(m_TowerType, m_AltType);
    if (m_pIconSprite != nullptr && m_pAltIconRecord != nullptr)
        m_pIconSprite->SetTexture(m_pAltIconRecord, true);
    std::swap(m_pIconRecord, m_pAltIconRecord);
    std::swap(m_IconName, m_AltIconName);
    m_pNormalIcon = nullptr;
    m_pGreyedIcon = nullptr;
    m_bIgnoreTowerEvents = true;
    m_bMayPlace = true;
}

void CTowerSelectionButtons::UpdateHeldCount()
{
    const uint32_t player = GetAmountInProfileInventory();
    const uint32_t game = GetAmountInGameInventory();
    // The player's own count wins when both hold the type.
    if (player != 0 && !m_bHideHeldCount)
        m_HeldCount = CTowerTileTexts::FormatHeldCount(player);
    else if (game != 0 && !m_bHideHeldCount)
        m_HeldCount = std::to_string(game);
    else
    {
        m_pHeldCountText->m_bVisible = false;
        return;
    }
    m_pHeldCountText->SetText(m_HeldCount);
    m_pHeldCountText->m_bVisible = true;
}

void CTowerSelectionButtons::UpdateAllowance()
{
    const CGameProfile* game = m_pGamePointers->m_pGameProfile;
    if (game == nullptr || !game->IsLimitedTower(m_TowerType))
    {
        m_pAllowanceText->m_bVisible = false;
        return;
    }
    m_Allowance = std::to_string(game->GetLimitedTowersRemaining(m_TowerType));
    m_pAllowanceText->SetText(m_Allowance);
    m_pAllowanceText->m_bVisible = true;
}

void CTowerSelectionButtons::UpdateCost(int price)
{
    if (m_pCostText == nullptr)
        return;
    if (m_PaymentKind == ePayment_Money)
    {
        const std::string before = m_Texts.GetCostText();
        m_Texts.UpdateCost(price);
        if (m_Texts.GetCostText() != before)
            m_pCostText->SetText(m_Texts.GetCostText());
        return;
    }
    if (m_PaymentKind == ePayment_Energy && m_EnergyCost != 0)
    {
        if (m_pEnergyIcon != nullptr)
            m_pEnergyIcon->m_bVisible = true;
        const std::string text = std::to_string(m_EnergyCost);
        m_Texts.SetCostText(text);
        m_pCostText->SetText(text);
    }
}

void CTowerSelectionButtons::Draw(bool children)
{
    UpdateTransform(false);
    if (!m_bVisible)
        return;
    // Later ones cover earlier ones.
    for (CBasePositionableObject* node :
         {static_cast<CBasePositionableObject*>(m_pBoxSprite), static_cast<CBasePositionableObject*>(m_pIconSprite),
          static_cast<CBasePositionableObject*>(m_pPlaceholderIcon),
          static_cast<CBasePositionableObject*>(m_pUnavailableMark), static_cast<CBasePositionableObject*>(m_pCostText),
          static_cast<CBasePositionableObject*>(m_pAllowanceText),
          static_cast<CBasePositionableObject*>(m_pHeldCountText)})
    {
        if (node != nullptr)
            node->Draw(children);
    }
}

// --- Following the side's towers ---

void CTowerSelectionButtons::ListenForTowerEvents(CEventManager* events)
{
    CObserver<CTowerSpawnedEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
}

void CTowerSelectionButtons::RefreshAllowPlacement(const CTowerManager* towers)
{
    if (towers != nullptr)
        m_bMayPlace = towers->GetNumTowersOfType(m_TowerType) == 0;
}

void CTowerSelectionButtons::SetupLiveReplayMode(const SSpriteInfo* placeholder, CEventManager* events)
{
    m_bLiveReplay = true;
    if (placeholder != nullptr)
    {
        m_pPlaceholderIcon = AddChild(std::make_unique<CSprite>(CVec2(), placeholder, false));
        m_pPlaceholderIcon->SetShader(SATURATION_SHADER_ID);
    }
    if (m_pIconSprite != nullptr)
        m_pIconSprite->m_bVisible = false;
    ListenForTowerEvents(events);
}

void CTowerSelectionButtons::HandleEvent(CTowerSpawnedEvent* event, bool& /*handled*/)
{
    if (m_pGamePointers == nullptr || event == nullptr || event->m_pTower == nullptr)
        return;
    if (event->m_pTower->m_TowerType != m_TowerType)
        return;
    if (m_bLiveReplay)
    {
        if (m_pIconSprite != nullptr)
            m_pIconSprite->m_bVisible = true;
        if (m_pPlaceholderIcon != nullptr)
            m_pPlaceholderIcon->m_bVisible = false;
        m_bVisible = true;
        return;
    }
    const CTowerManager* towers = m_pGamePointers->m_pTowerManager;
    if (!m_bIgnoreTowerEvents && towers != nullptr && towers->GetNumTowersOfType(m_TowerType) >= 1)
        m_bMayPlace = false;
}

void CTowerSelectionButtons::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (m_pGamePointers == nullptr || m_bLiveReplay || event == nullptr || event->m_pTower == nullptr)
        return;
    if (event->m_pTower->m_TowerType != m_TowerType || m_bIgnoreTowerEvents)
        return;
    // The removed tower may still be counted while its removal is told.
    const CTowerManager* towers = m_pGamePointers->m_pTowerManager;
    if (towers != nullptr && towers->GetNumTowersOfType(m_TowerType) <= 1)
        m_bMayPlace = true;
}

// --- Queries ---

uint32_t CTowerSelectionButtons::GetAmountInProfileInventory() const
{
    const CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    return player != nullptr ? player->GetInventoryTowerCount(m_TowerType) : 0;
}

uint32_t CTowerSelectionButtons::GetAmountInGameInventory() const
{
    const CGameProfile* game = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    return game != nullptr ? game->GetInventoryTowerCount(m_TowerType) : 0;
}
