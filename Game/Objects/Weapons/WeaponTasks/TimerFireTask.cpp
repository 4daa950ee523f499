#include "Game/Objects/Weapons/WeaponTasks/TimerFireTask.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

CTimerFireTask::CTimerFireTask() = default;

CTimerFireTask::~CTimerFireTask() = default;

CTimerFireTask::CTimerFireTask(const CTimerFireTask& other)
    : CWeaponTask(other), m_pSpriteList(other.m_pSpriteList), m_TimeDelay(other.m_TimeDelay),
      m_InitialTime(other.m_InitialTime), m_CurrentFrame(other.m_CurrentFrame), m_SpriteKind(other.m_SpriteKind)
{
    // The display is the copy's own: a compound one is rebuilt from the same layout; frames are
    // made when first drawn.
    if (m_SpriteKind == eSpriteKind_Compound && other.m_pSprite)
    {
        const auto* compound = static_cast<const CCompoundSprite*>(other.m_pSprite.get());
        m_pSprite = std::make_unique<CCompoundSprite>(CVec2(), compound->GetDefinition(), nullptr);
    }
}

tWeaponTaskPtr CTimerFireTask::CloneInto(CWeaponTaskPool* pool) const
{
    tWeaponTaskPtr clone = CWeaponTaskPool::Make<CTimerFireTask>(pool, *this);
    auto& timer = static_cast<CTimerFireTask&>(*clone);
    timer.m_bLoops = m_bLoops;
    timer.m_NumLoops = m_NumLoops;
    timer.m_LoopsLeft = m_NumLoops;
    return clone;
}

void CTimerFireTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 direction)
{
    SetXY(position);
    m_FireDirection = direction;
    Countdown(0.0f);
}

void CTimerFireTask::Process(const SGameTime& time)
{
    Countdown(time.fDeltaTime);
}

void CTimerFireTask::Countdown(float dt)
{
    if (IsTerminated())
        return;
    // Still waiting: a compound display follows the time that has passed.
    m_InitialTime -= dt;
    if (m_InitialTime > 0.0f)
    {
        if (m_SpriteKind == eSpriteKind_Compound && m_pSprite)
            static_cast<CCompoundSprite&>(*m_pSprite).SetTime(m_TimeDelay - m_InitialTime);
        return;
    }

    // The wait is over: the overshoot is dropped.
    m_InitialTime = 0.0f;
    FireChildren();

    // Re-arm, or end.
    if (m_bLoops && m_LoopsLeft > 0)
    {
        m_InitialTime = m_TimeDelay;
        --m_LoopsLeft;
    }
    else
        Terminate();
}

void CTimerFireTask::FireChildren()
{
    // A late game's fuses fire hundreds of spreads a step: those fire in place.
    FireSubTasksInPlace(m_pTarget, GetXY(), m_FireDirection);
}

int32_t CTimerFireTask::FrameForTimeLeft(float remaining, float delay, size_t frameCount)
{
    if (frameCount == 0)
        return -1;
    const int32_t last = static_cast<int32_t>(frameCount) - 1;
    // A zero delay has no countdown to show: the first frame, about to fire.
    if (!(delay > 0.0f))
        return 0;
    const float scaled = std::floor(remaining / delay * static_cast<float>(frameCount));
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= static_cast<float>(last) ? last : static_cast<int32_t>(scaled);
}

void CTimerFireTask::Draw()
{
    if (m_SpriteKind == eSpriteKind_Compound)
    {
        if (!m_pSprite)
            return;
        m_pSprite->SetXY(GetXY());
        m_pSprite->Draw(true);
        return;
    }
    if (m_SpriteKind != eSpriteKind_Frames || !m_pSpriteList || m_pSpriteList->empty())
        return;
    const int32_t frame = FrameForTimeLeft(m_InitialTime, m_TimeDelay, m_pSpriteList->size());
    // A display made now shows nothing yet, whatever frame the copy remembers.
    const bool made = !m_pSprite;
    if (made)
        m_pSprite = std::make_unique<CSprite>(CVec2(), nullptr, false);
    if (made || frame != m_CurrentFrame)
    {
        m_CurrentFrame = frame;
        m_pSprite->SetTexture((*m_pSpriteList)[static_cast<size_t>(frame)], false);
    }
    m_pSprite->SetXY(GetXY());
    m_pSprite->Draw(true);
}

void CTimerFireTask::LoadCompoundSprite(SCompoundSprite* definition)
{
    m_SpriteKind = eSpriteKind_Compound;
    m_pSprite.reset();
    if (definition != nullptr)
        m_pSprite = std::make_unique<CCompoundSprite>(CVec2(), definition, nullptr);
}
