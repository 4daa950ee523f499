#include "Game/Screens/Generic/Game/Tutorial/BouncyArrow.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"

CBouncyArrow::CBouncyArrow(SCompoundSprite* layout)
{
    // The layout draws the arrow pointing up; turned so that angle 0 points right.
    m_pSprite = AddChild(std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), layout, nullptr));
    m_pSprite->SetAngle(-90.0f);
    if (CAnimationSystem* animation = m_pSprite->GetAnimationSystem())
    {
        animation->SetTime(0.00001f, false);
        animation->PlayLooping(false);
    }
}

CBouncyArrow::~CBouncyArrow()
{
    // The sprite goes with the arrow, also when the arrow is not in a tree that deletes it.
    DeleteChildren();
}

void CBouncyArrow::Process(const SGameTime& time)
{
    if (m_fLifetime < 0.0f)
        return;
    m_fElapsed += time.fDeltaTime;
    if (m_fElapsed >= m_fLifetime)
        m_bVisible = false;
}
