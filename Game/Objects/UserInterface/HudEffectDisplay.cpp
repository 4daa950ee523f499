#include "Game/Objects/UserInterface/HudEffectDisplay.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"

namespace NHud
{
HudEffectDisplay::HudEffectDisplay(CTransitions* transitions, CEventManager* events) : m_pTransitions(transitions)
{
    Subscribe(events);
}

HudEffectDisplay::~HudEffectDisplay()
{
    for (const HudEffect& effect : m_Effects)
        DeleteEffect(effect);
}

void HudEffectDisplay::AddEffect(const HudEffect& effect)
{
    if (!effect.object)
    {
        // Nothing to play; the tween would be left behind.
        LOG_ERROR("HudEffectDisplay::AddEffect - effect without an object");
        if (effect.tween != -1 && m_pTransitions)
            m_pTransitions->DeleteTransition(effect.tween);
        return;
    }
    m_Effects.push_back(effect);
}

void HudEffectDisplay::HandleEvent(CAddHudEffectEvent* event, bool& /*handled*/)
{
    AddEffect(event->m_Effect);
}

bool HudEffectDisplay::IsAlive(const HudEffect& effect) const
{
    // Only a compound sprite below the object counts: the object's own animation does not.
    if (CCompoundSprite* compound = effect.object->GetDescendantByType<CCompoundSprite>())
    {
        const CAnimationSystem* animation = compound->GetAnimationSystem();
        const uint32_t mode = animation ? animation->GetPlayMode() : CAnimationSystem::PLAY_STOPPED;
        if (mode >= CAnimationSystem::PLAY_TO_END && mode <= CAnimationSystem::PLAY_REVERSE)
            return true;
    }
    return effect.tween != -1 && m_pTransitions && !m_pTransitions->IsEnded(effect.tween);
}

void HudEffectDisplay::Process(const SGameTime& time)
{
    // Effects added by the callbacks of this pass are appended and processed in turn.
    // Indexes, not references: an effect's node or callback may post another effect, which is
    // appended and processed in turn.
    for (size_t i = 0; i < m_Effects.size();)
    {
        // 1. The object's tree.
        m_Effects[i].object->Process_r(time);

        // 2. Over: the object and its tween go, and the next record takes its place.
        if (!IsAlive(m_Effects[i]))
        {
            const HudEffect finished = m_Effects[i];
            m_Effects.erase(m_Effects.begin() + static_cast<std::ptrdiff_t>(i));
            DeleteEffect(finished);
            continue;
        }

        // 3. Along the tween.
        const HudEffect effect = m_Effects[i];
        const bool running = effect.tween != -1 && m_pTransitions && !m_pTransitions->IsEnded(effect.tween);
        const float value = running ? m_pTransitions->GetCurrentValue(effect.tween) : 1.0f;
        effect.object->SetXY(effect.startPosition + (effect.endPosition - effect.startPosition) * value);
        effect.object->SetScale(effect.startScale + (effect.endScale - effect.startScale) * value);
        if (effect.callback)
            effect.callback(effect, time.fDeltaTime);
        ++i;
    }
}

void HudEffectDisplay::Draw(bool drawChildren)
{
    if (!drawChildren)
        return;
    for (const HudEffect& effect : m_Effects)
        effect.object->Draw(true);
}

void HudEffectDisplay::DeleteEffect(const HudEffect& effect)
{
    if (effect.object)
    {
        effect.object->DeleteChildren();
        delete effect.object;
    }
    if (effect.tween != -1 && m_pTransitions)
        m_pTransitions->DeleteTransition(effect.tween);
}
} // namespace NHud
