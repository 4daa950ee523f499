#include "Game/Objects/UserInterface/FlipCard.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
// The start and end poses sit just inside the timeline, so neither wraps to the other.
constexpr float kPoseMargin = 0.00001f;

void SetPose(CCompoundSprite* sprite, bool end)
{
    CAnimationSystem* animation = sprite->GetAnimationSystem();
    if (animation == nullptr)
        return;
    const float time = end ? animation->GetLength() - kPoseMargin : kPoseMargin;
    sprite->SetTime(time);
}

void Stop(CCompoundSprite* sprite)
{
    if (CAnimationSystem* animation = sprite->GetAnimationSystem())
        animation->Pause_r();
}

void Enable(CCompoundSprite* sprite, bool enabled)
{
    if (auto* button = dynamic_cast<CCompoundSpriteButton*>(sprite))
        button->SetDisabled(!enabled);
}
} // namespace

CFlipCard::CFlipCard(const std::vector<CCompoundSprite*>& sprites, const std::vector<CBasePositionableObject*>& sides,
                     const tTransitions& transitions)
    : m_Sprites(sprites), m_Sides(sides), m_Transitions(transitions)
{
    m_pSideHolder = new CBasePositionableObject();
    m_pSideHolder->SetParent(this);
    for (size_t k = 0; k < m_Sprites.size(); ++k)
    {
        CCompoundSprite* sprite = m_Sprites[k];
        sprite->SetParent(this);
        sprite->m_bVisible = k == 0;
        SetPose(sprite, true);
        Enable(sprite, k == 0);
    }
    for (size_t s = 0; s < m_Sides.size(); ++s)
        Park(static_cast<uint32_t>(s), s == 0);
    AttachToPart(0, 0, 2);
}

// The animations and sides are deleted with the tree that holds the card.
CFlipCard::~CFlipCard() = default;

uint32_t CFlipCard::TransitionFor(uint32_t from, uint32_t to)
{
    // operator[] adds an unlisted pair with animation 0, as the lookup is meant to.
    uint32_t animation = m_Transitions[from][to];
    if (animation >= m_Sprites.size())
        animation = 0; // a table naming an animation the card does not have
    return animation;
}

void CFlipCard::AttachToPart(uint32_t side, uint32_t animation, unsigned int partId)
{
    CBasePositionableObject* node = m_Sides[side];
    if (node == nullptr)
        return;
    CSprite* part = m_Sprites[animation]->GetSpriteByID(partId);
    node->SetParent(part != nullptr ? static_cast<CBasePositionableObject*>(part) : m_pSideHolder);
    node->m_bVisible = true;
}

void CFlipCard::Park(uint32_t side, bool visible)
{
    CBasePositionableObject* node = m_Sides[side];
    if (node == nullptr)
        return;
    node->SetParent(m_pSideHolder);
    node->m_bVisible = visible;
}

void CFlipCard::Flip(unsigned int side)
{
    if (m_bFlipping || side >= m_Sides.size() || side == m_iCurrentSide)
        return;
    m_iTargetSide = side;
    const uint32_t animation = TransitionFor(m_iCurrentSide, side);
    AttachToPart(m_iCurrentSide, animation, 1);
    AttachToPart(side, animation, 2);
    for (size_t k = 0; k < m_Sprites.size(); ++k)
    {
        CCompoundSprite* sprite = m_Sprites[k];
        if (k == animation)
        {
            sprite->m_bVisible = true;
            SetPose(sprite, false);
            if (CAnimationSystem* timeline = sprite->GetAnimationSystem())
                timeline->PlayTill(timeline->GetLength() - kPoseMargin);
            Enable(sprite, true);
        }
        else
        {
            sprite->m_bVisible = false;
            Stop(sprite);
            Enable(sprite, false);
        }
    }
    m_bFlipping = true;
}

void CFlipCard::ForceFlip(unsigned int side)
{
    if (side >= m_Sides.size())
        return;
    // A flip under way ends first, as it would have: otherwise its end would park the side
    // forced here.
    if (m_bFlipping)
    {
        Park(m_iCurrentSide, false);
        m_iCurrentSide = m_iTargetSide;
        m_bFlipping = false;
    }
    m_iTargetSide = side;
    const uint32_t animation = TransitionFor(m_iCurrentSide, side);
    AttachToPart(m_iCurrentSide, animation, 1);
    AttachToPart(side, animation, 2);
    for (size_t k = 0; k < m_Sprites.size(); ++k)
    {
        m_Sprites[k]->m_bVisible = false;
        Stop(m_Sprites[k]);
        Enable(m_Sprites[k], k == animation);
    }
    m_Sprites[animation]->m_bVisible = true;
    SetPose(m_Sprites[animation], true);
    m_iCurrentSide = side;
}

void CFlipCard::ReplaceSide(unsigned int sideIndex, CBasePositionableObject* side)
{
    REZodedudad::Instance()->SetKey("ReplaceSide.m_Sides.size()",
                                    StringHelper::Format("%d", static_cast<int>(m_Sides.size())));
    REZodedudad::Instance()->SetKey("ReplaceSide.iSideIndex", StringHelper::Format("%u", sideIndex));
    if (sideIndex >= m_Sides.size())
        return;
    CBasePositionableObject* old = m_Sides[sideIndex];
    if (old == nullptr)
    {
        m_Sides[sideIndex] = side;
        return;
    }
    CBasePositionableObject* parent = old->GetParent();
    old->DeleteChildren();
    delete old;
    m_Sides[sideIndex] = side;
    if (parent != nullptr && side != nullptr)
        side->SetParent(parent);
}

void CFlipCard::UpdateSideSprite(unsigned int index, SCompoundSprite* definition)
{
    if (index >= m_Sprites.size() || index >= m_Sides.size())
        return;
    CCompoundSprite* sprite = m_Sprites[index];
    float whole = 0.0f;
    if (auto* outgoing = dynamic_cast<CCompoundSprite*>(sprite->GetSpriteByID(1)))
    {
        if (outgoing->GetAnimationSystem() != nullptr)
            whole = std::trunc(outgoing->GetAnimationSystem()->GetTime());
    }
    // Rebuilding deletes the parts: the sides on them wait in the holder meanwhile, and a side
    // that was turning in goes back onto the new part 2.
    std::vector<uint32_t> incoming;
    for (size_t s = 0; s < m_Sides.size(); ++s)
    {
        CBasePositionableObject* node = m_Sides[s];
        const CCompoundSprite::tParts& parts = sprite->GetParts();
        if (node == nullptr || std::find(parts.begin(), parts.end(), node->GetParent()) == parts.end())
            continue;
        if (node->GetParent() == sprite->GetSpriteByID(2))
            incoming.push_back(static_cast<uint32_t>(s));
        Park(static_cast<uint32_t>(s), node->m_bVisible);
    }
    sprite->Load(definition, true, true);
    for (unsigned int id : {1u, 2u})
    {
        if (auto* part = dynamic_cast<CCompoundSprite*>(sprite->GetSpriteByID(id)))
            part->SetTime(whole);
    }
    Stop(sprite);
    SetPose(sprite, false);
    for (uint32_t s : incoming)
    {
        if (s != index)
            AttachToPart(s, index, 2);
    }
    AttachToPart(index, index, 1);
}

void CFlipCard::Unhook()
{
    for (size_t s = 0; s < m_Sides.size(); ++s)
        Park(static_cast<uint32_t>(s), s == 0);
}

void CFlipCard::Process(const SGameTime& time)
{
    CBasePositionableObject::Process(time);
    if (!m_bFlipping)
        return;
    const uint32_t animation = TransitionFor(m_iCurrentSide, m_iTargetSide);
    const CAnimationSystem* timeline = m_Sprites[animation]->GetAnimationSystem();
    if (timeline != nullptr && timeline->GetPlayMode() != CAnimationSystem::PLAY_STOPPED)
        return;
    Park(m_iCurrentSide, false);
    m_iCurrentSide = m_iTargetSide;
    m_bFlipping = false;
}
