#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardUIListItem.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerStatsAvatar.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "Game/Objects/Profile/PublicStatsFile.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"

CLeaderboardUIListItem::CLeaderboardUIListItem(CVec2 size, CGameSystemPointers* pointers)
    : CUIListItem(size), m_pPointers(pointers)
{
}

float CLeaderboardUIListItem::EdgeAlpha(float y, float listHeight)
{
    if (y <= -10.0f || y >= listHeight + 10.0f)
        return 0.0f;
    if (y < 10.0f)
        return (y + 10.0f) / 20.0f;
    if (y > listHeight - 10.0f)
        return 1.0f - (y - (listHeight - 10.0f)) / 20.0f;
    return 1.0f;
}

void CLeaderboardUIListItem::Process(const SGameTime& time)
{
    CUIListItem::Process(time);
    CUIList* list = GetList();
    const bool visible = list == nullptr || list->m_bDrawAllItems || IsInListArea();
    if (!visible)
    {
        if (m_pStatsButton != nullptr)
            m_pStatsButton->SetDisabled(true);
        return;
    }
    // The first visible frame asks for the player's public record, once.
    if (!m_bStatsRequested)
    {
        m_bStatsRequested = true;
        if (!m_Stats.BRID.empty())
            NPlayerStats::SendPlayerStatsRequest(m_pPointers, m_Stats.BRID, "");
    }
    if (list == nullptr)
        return;
    // The row's place, measured from the list's top edge.
    const float y = GetY();
    const float alpha = EdgeAlpha(y, list->GetH());
    SetAlphaf_r(alpha);
    if (m_pStatsButton != nullptr)
        m_pStatsButton->SetDisabled(alpha < 0.9f);
}

void CLeaderboardUIListItem::SetAlphaf_r(float alpha)
{
    CUIList* list = GetList();
    if (list != nullptr && !list->m_bDrawAllItems && !IsInListArea())
        return;
    for (CSprite* sprite : {m_pBadgeSprite, m_pFlag})
    {
        if (sprite != nullptr)
            sprite->SetAlphaf(alpha, SPRITE_CORNER_ALL);
    }
    if (auto* avatar = dynamic_cast<CSprite*>(m_pAvatar))
        avatar->SetAlphaf_r(alpha, SPRITE_CORNER_ALL);
    for (CValueDisplay* value : {m_pPrizeValue, m_pScoreValue})
    {
        if (value != nullptr)
            value->SetAlpha(alpha);
    }
    for (CTextObject* text : {m_pRankText, m_pNameText, m_pNoScoreText})
    {
        if (text != nullptr)
            text->SetAlpha(alpha);
    }
    if (m_pHighlight != nullptr)
        m_pHighlight->SetAlphaf(alpha, COLOURED_CORNER_ALL);
    if (m_pStatsButton != nullptr)
        m_pStatsButton->SetAlphaf(alpha, COLOURED_CORNER_ALL);
}

void CLeaderboardUIListItem::SetPlayerStats(const SPlayerStats& stats, CGameSystemPointers* pointers,
                                            const std::shared_ptr<CAssetBag>& bag, bool showFlag, bool showAvatar)
{
    m_Stats = stats;
    const float w = GetW();
    CBasePositionableObject* content = m_pContent != nullptr ? m_pContent : this;
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    if (showFlag && textures != nullptr)
    {
        if (SSpriteInfo* flag = NPlayerStats::GetFlagSpriteInfo(stats.CountryCode, textures))
        {
            if (m_pFlag != nullptr)
                m_pFlag->SetTexture(flag, true);
            else
            {
                m_pFlag = content->AddChild(std::make_unique<CSprite>(CVec2(125.0f - w / 2.0f, 0.0f), flag, false));
                m_pFlag->SetScale(0.9f, 0.9f);
            }
        }
    }
    if (showAvatar)
    {
        if (m_pAvatar != nullptr)
        {
            m_pAvatar->GetParent()->RemoveChild(m_pAvatar);
            m_pAvatar->DeleteChildren();
            delete m_pAvatar;
            m_pAvatar = nullptr;
        }
        if (std::unique_ptr<CSprite> avatar = NPlayerStats::GetAvatarSprite(stats, bag, pointers, false))
        {
            avatar->SetXY(125.0f - w / 2.0f, 0.0f);
            avatar->SetScale(0.35f, 0.35f);
            m_pAvatar = avatar.release();
            content->AddChild(m_pAvatar);
        }
    }
    ShowName(stats.Name);
}

void CLeaderboardUIListItem::ShowName(const std::string& name)
{
    // The room from the name's start to the score's, and how far a name may shrink into it: far
    // enough for the two words of any new account's name.
    constexpr float kNameRoom = 96.0f;
    constexpr float kNameScale = 0.75f;
    constexpr float kNameMinScale = 0.4f;
    if (m_pNameText == nullptr)
        return;
    m_pNameText->SetScale(kNameScale, kNameScale);
    m_pNameText->SetText(name);
    m_pNameText->RefreshVertices();
    const float width = m_pNameText->GetW();
    if (width <= kNameRoom)
        return;
    // A new account's name is two words, the second telling players apart: cutting it to the words
    // that fit would leave every such player the same first word.
    const float scale = std::max(kNameMinScale, kNameScale * kNameRoom / width);
    m_pNameText->SetScale(scale, scale);
    m_pNameText->RefreshVertices();
    // A name shrunk to fit exactly stays whole: the cut measures in whole points and would take
    // its last word for the rounding alone.
    if (m_pNameText->GetW() > kNameRoom + 0.5f)
        m_pNameText->TruncateTo(static_cast<unsigned int>(kNameRoom));
}
