#include "Game/Screens/Generic/Menu/GettingIntoGame/FriendUIListItem.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "Game/Objects/Profile/PublicStatsFile.h"
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatusText.h"
#include "Game/Objects/UserInterface/StatCycleDisplay.h"

namespace
{
// The stripe never gets more solid than this, so the row's text stays readable over it.
constexpr float kStripeMaxAlpha = 0.5f;
} // namespace

CFriendUIListItem::CFriendUIListItem(CVec2 size, CGameSystemPointers* pointers)
    : CUIListItem(size), m_pPointers(pointers)
{
}

CFriendUIListItem::~CFriendUIListItem() = default;

void CFriendUIListItem::SetParts(const SParts& parts, const SPlayerStats& stats, const std::string& serviceKey)
{
    m_Parts = parts;
    m_Stats = stats;
    m_sServiceKey = serviceKey;
}

// --- Per frame ---

void CFriendUIListItem::Process(const SGameTime& time)
{
    CUIListItem::Process(time);
    // 1. Outside the list's area nothing may be pressed.
    CUIList* list = GetList();
    if (list == nullptr || GetIndex() < 0 || !list->ItemInListArea(GetIndex()))
    {
        m_bSelectable = false;
        return;
    }
    // 2. The public record, once.
    if (!m_bStatsRequested)
    {
        m_bStatsRequested = true;
        NPlayerStats::SendPlayerStatsRequest(m_pPointers, m_Stats.BRID, std::string());
    }
    // The name's width is known once its font has loaded; the status follows it.
    if (m_Parts.name != nullptr && m_Parts.onlineStatus != nullptr)
        m_Parts.onlineStatus->SetX(m_Parts.name->GetX() + m_Parts.name->GetW() * m_Parts.name->GetScale().x + 3.0f);
    // 3. Even rows carry the stripe.
    if (m_Parts.statsButton != nullptr)
        m_Parts.statsButton->m_bVisible = GetIndex() % 2 == 0;
    // 4. The fade near the edges.
    const float alpha = FadeAlpha(GetYInList(), list->GetH());
    SetAlphaf_r(alpha);
    m_bSelectable = alpha > 0.5f;
}

// --- Commands ---

void CFriendUIListItem::SetAlphaf_r(float alpha)
{
    for (CBasePositionableObject* part :
         {static_cast<CBasePositionableObject*>(m_Parts.avatar), static_cast<CBasePositionableObject*>(m_Parts.name),
          static_cast<CBasePositionableObject*>(m_Parts.flag),
          static_cast<CBasePositionableObject*>(m_Parts.serviceIcon),
          static_cast<CBasePositionableObject*>(m_Parts.challengeButton),
          static_cast<CBasePositionableObject*>(m_Parts.challengeText),
          static_cast<CBasePositionableObject*>(m_Parts.onlineStatus)})
    {
        if (part != nullptr)
            CTransitionHelper::SetAlphaf_r(part, alpha);
    }
    if (m_Parts.clanSymbol != nullptr)
    {
        for (const CBasePositionableObject& child : m_Parts.clanSymbol->GetChildren())
        {
            if (auto* sprite = dynamic_cast<CSprite*>(const_cast<CBasePositionableObject*>(&child)))
                CTransitionHelper::SetAlphaf_r(sprite, alpha);
        }
    }
    if (m_Parts.statDisplay != nullptr)
        m_Parts.statDisplay->SetAlphaf_r(alpha);
    if (m_Parts.statsButton != nullptr)
        m_Parts.statsButton->SetAlphaf(std::clamp(alpha, 0.0f, kStripeMaxAlpha), COLOURED_CORNER_ALL);
}

void CFriendUIListItem::SetPlayerStats(const SPlayerStats& stats)
{
    m_Stats = stats;
    if (m_Parts.statsButton != nullptr)
        m_Parts.statsButton->SetDisabled(false);
    if (m_Parts.flag != nullptr)
    {
        CTextureManager* textures = m_pPointers != nullptr ? m_pPointers->m_pTextureManager : nullptr;
        if (SSpriteInfo* flag = NPlayerStats::GetFlagSpriteInfo(stats.CountryCode, textures))
            m_Parts.flag->SetTexture(flag, true);
        m_Parts.flag->m_bVisible = true;
    }
    if (m_Parts.statDisplay != nullptr)
    {
        m_Parts.statDisplay->m_bVisible = true;
        m_Parts.statDisplay->SetStats(stats);
    }
}

// --- Queries ---

float CFriendUIListItem::FadeAlpha(float y, float listHeight)
{
    if (y <= -kFadeBand || y >= listHeight + kFadeBand)
        return 0.0f;
    if (y < kFadeBand)
        return 1.0f - (kFadeBand - y) / (2.0f * kFadeBand);
    if (y > listHeight - kFadeBand)
        return 1.0f - (y - (listHeight - kFadeBand)) / (2.0f * kFadeBand);
    return 1.0f;
}

float CFriendUIListItem::GetYInList() const
{
    const CUIList* list = GetList();
    if (list == nullptr)
        return 0.0f;
    const CVec2 half(list->GetW() * 0.5f, list->GetH() * 0.5f);
    const CVec2 centre = GetAlignedBoxCentreOffset(list->GetAlignmentX(), list->GetAlignmentY(), half);
    return GetY() - (centre.y - half.y);
}

bool CFriendUIListItem::IsPersonOnline() const
{
    return m_Parts.onlineStatus != nullptr && m_Parts.onlineStatus->IsOnline();
}
