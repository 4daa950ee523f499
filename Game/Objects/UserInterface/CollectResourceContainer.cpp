#include "Game/Objects/UserInterface/CollectResourceContainer.h"

#include <cmath>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Game/Objects/UserInterface/CollectResourceAnimation.h"

CCollectResourceContainer::CCollectResourceContainer(CTransitions* transitions) : m_pTransitions(transitions) {}

CCollectResourceContainer::~CCollectResourceContainer()
{
    ClearAnimations();
}

void CCollectResourceContainer::AddAnimation(SSpriteInfo* frame, CVec2 start, CVec2 end, unsigned int count, bool hop,
                                             bool popIn)
{
    // 1. One draw turns the whole burst.
    const int base = CGlobalRandom::Rand() % 360;
    for (unsigned int i = 0; i < count; ++i)
    {
        // 2. The item's direction; the angle is taken as radians as it is.
        const float angle = static_cast<float>(i * 60 + static_cast<unsigned>(base));
        const float k = static_cast<float>(CGlobalRandom::Rand() % 5 + 3) / 10.0f;
        const CVec2 u(std::cos(angle), k * std::fabs(std::sin(angle)));
        // 3. Out from the start, into the end from below.
        const CVec2 points[4] = {CVec2(start.x + 70.0f * u.x, start.y + 70.0f * u.y),
                                 CVec2(start.x + 100.0f * u.x, start.y + 100.0f * u.y), CVec2(end.x, end.y + 20.0f),
                                 end};
        // 4. The item.
        auto* sprite = new CSprite(CVec2(0.0f, 0.0f), frame, false);
        auto* animation =
            AddChild(std::make_unique<CCollectResourceAnimation>(m_pTransitions, sprite, start, points, hop, popIn));
        animation->Play();
        m_Animations.push_back(animation);
    }
}

void CCollectResourceContainer::ClearAnimations()
{
    for (CCollectResourceAnimation* animation : m_Animations)
    {
        animation->DeleteChildren();
        RemoveChild(animation);
        delete animation;
    }
    m_Animations.clear();
}

void CCollectResourceContainer::Process(const SGameTime& /*time*/)
{
    std::vector<CCollectResourceAnimation*> kept;
    for (CCollectResourceAnimation* animation : m_Animations)
    {
        if (animation->IsPlaying())
        {
            kept.push_back(animation);
            continue;
        }
        animation->DeleteChildren();
        RemoveChild(animation);
        delete animation;
    }
    m_Animations = std::move(kept);
}

void CCollectResourceContainer::_DeleteChildrenInternal()
{
    m_Animations.clear();
    CBasePositionableObject::_DeleteChildrenInternal();
}
