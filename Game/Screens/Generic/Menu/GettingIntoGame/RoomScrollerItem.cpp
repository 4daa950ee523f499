#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomScrollerItem.h"

#include <cmath>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/UserInterface/FlipCard.h"

namespace
{
// The picture stands this far in from the face's top edge and is centred across it.
constexpr float kPictureInset = 4.0f;
// The part of a club card's faces that twinkles along the frame.
constexpr unsigned kShineID = 3;
} // namespace

void CRoomScrollerItem::Draw(bool drawChildren)
{
    if (!m_bInView)
        return;
    CBaseScrollerItem::Draw(drawChildren);
}

std::string CRoomScrollerItem::PictureCellName(int imageIndex)
{
    return StringHelper::Format("room_picture_%02d", imageIndex);
}

void CRoomScrollerItem::AddPicture(CTextureManager* textures, int imageIndex)
{
    if (textures == nullptr || m_pFront == nullptr || m_pFace == nullptr || imageIndex < 0)
        return;
    SSpriteInfo* cell = textures->FindSpriteInfoPtr("lobby_screen", PictureCellName(imageIndex));
    if (cell == nullptr)
        return;
    m_pPicture = m_pFront->AddChild(std::make_unique<CSprite>(CVec2(), cell, false));
    m_pPicture->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_pPicture->SetXY(m_pFace->GetX(), m_pFace->GetY() - std::abs(m_pFace->GetH()) * 0.5f + kPictureInset);
}

void CRoomScrollerItem::SetAvailable(bool available)
{
    m_bAvailable = available;
    if (m_pMainButton != nullptr)
        m_pMainButton->SetDisabled(!available);
}

namespace
{
void SetTreeAlpha(CBasePositionableObject* node, float alpha)
{
    if (node == nullptr)
        return;
    if (auto* sprite = dynamic_cast<CSprite*>(node))
        sprite->SetAlphaf(alpha, SPRITE_CORNER_ALL);
    else if (auto* text = dynamic_cast<CTextObject*>(node))
        text->SetAlpha(alpha);
    for (const CBasePositionableObject& child : node->GetChildren())
        SetTreeAlpha(const_cast<CBasePositionableObject*>(&child), alpha);
}
} // namespace

void CRoomScrollerItem::SetExpired(bool expired)
{
    m_bExpired = expired;
    if (!expired)
    {
        SetTreeAlpha(m_pFadeLayer, 1.0f);
        return;
    }
    SetButtonsDisabled(true);
    if (m_pPlayerText != nullptr)
        m_pPlayerText->SetText("Active Players:\n0");
    if (m_pTimerText != nullptr)
        m_pTimerText->SetText("EXPIRED");
    if (m_pTimerBanner != nullptr)
        m_pTimerBanner->m_bVisible = true;
    SetTreeAlpha(m_pFadeLayer, kExpiredAlpha);
    // The greyed button art says enough; only its labels fade.
    if (auto* button = dynamic_cast<CSprite*>(m_pMainButton))
        button->SetAlphaf(1.0f, SPRITE_CORNER_ALL);
}

void CRoomScrollerItem::Flip()
{
    if (m_pFlipCard == nullptr || IsFlipping())
        return;
    m_bFrontShown = !m_bFrontShown;
    // Side 0 is the front, side 1 the rules.
    m_pFlipCard->Flip(m_bFrontShown ? 0u : 1u);
    SetButtonsDisabled(false);
}

bool CRoomScrollerItem::IsFlipping() const
{
    return m_pFlipCard != nullptr && m_pFlipCard->m_bFlipping;
}

CSprite* CRoomScrollerItem::FindFace() const
{
    if (m_pFlipCard == nullptr || m_pFlipCard->m_Sprites.empty() || m_pFlipCard->m_Sprites.front() == nullptr)
        return nullptr;
    return m_pFlipCard->m_Sprites.front()->GetSpriteByID(2);
}

void CRoomScrollerItem::KeepTwinkling()
{
    if (!m_bTwinkles || m_pFlipCard == nullptr || m_pFlipCard->m_bFlipping)
        return;
    for (CCompoundSprite* face : m_pFlipCard->m_Sprites)
    {
        auto* shine = face != nullptr ? dynamic_cast<CCompoundSprite*>(face->GetSpriteByID(kShineID)) : nullptr;
        CAnimationSystem* timeline = shine != nullptr ? shine->GetAnimationSystem() : nullptr;
        if (timeline != nullptr && timeline->GetPlayMode() != CAnimationSystem::PLAY_LOOPING)
            shine->PlayLoopingRecursive(timeline->GetTime());
    }
}

void CRoomScrollerItem::ShowClubRulesBadge(const SSpriteInfo* badge)
{
    if (m_pFlipCard == nullptr || badge == nullptr)
        return;
    for (CCompoundSprite* face : m_pFlipCard->m_Sprites)
    {
        if (face == nullptr)
            continue;
        int layouts = 0;
        for (CSprite* part : face->GetParts())
        {
            if (part->GetSpriteKind() != CSprite::kCompoundSprite)
                continue;
            if (CSprite* rules = static_cast<CCompoundSprite*>(part)->GetSpriteByName("rules_arena"))
            {
                rules->SetTexture(badge, true);
                rules->SetStatic();
            }
            if (++layouts == 2)
                break;
        }
    }
}

void CRoomScrollerItem::PutOnGreyedFace(SCompoundSprite* greyed)
{
    if (m_pFlipCard == nullptr || greyed == nullptr)
        return;
    // The front's layer is carried by the face; the face is rebuilt, so the card shows its front
    // at once on the new one.
    m_pFlipCard->UpdateSideSprite(0, greyed);
    m_pFlipCard->ForceFlip(0);
    // A back that was on show hangs on the turned-away part; it stays out of sight and reach.
    if (m_pBack != nullptr)
        m_pBack->m_bVisible = false;
    m_bFrontShown = true;
    m_pFace = FindFace();
}

void CRoomScrollerItem::SetButtonsDisabled(bool disable)
{
    if (m_pCloseButton != nullptr)
        m_pCloseButton->SetDisabled(disable || m_bFrontShown);
    disable = disable || m_bExpired || !m_bFrontShown;
    if (m_pMainButton != nullptr && m_bAvailable && m_pMainButton->IsDisabled() != disable)
        m_pMainButton->SetDisabled(disable);
    if (m_pHelpButton != nullptr)
        m_pHelpButton->SetDisabled(disable);
}
