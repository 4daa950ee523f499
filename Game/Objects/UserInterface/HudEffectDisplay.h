#pragma once

#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Objects/UserInterface/HudEffect.h"

class CEventManager;
class CTransitions;

namespace NHud
{
// The HUD's effect layer: plays effects in the order they arrived and deletes each node and tween
// when its effect is over. It is not the parent of the effects' nodes.
class HudEffectDisplay : public CBasePositionableObject, public CObserver<CAddHudEffectEvent>
{
public:
    // Listens for posted effects on the event manager.
    HudEffectDisplay(CTransitions* transitions, CEventManager* events);
    // Deletes the nodes and tweens of the effects still playing.
    ~HudEffectDisplay() override;

    // Takes the effect's node and tween. An effect without a node is refused with a log.
    virtual void AddEffect(const HudEffect& effect);
    void HandleEvent(CAddHudEffectEvent* event, bool& handled) override;

    // Steps each effect's node, applies its tween and drops the effects that are over.
    void Process(const SGameTime& time) override;
    // Draws every effect's node with its children when asked for children; nothing otherwise.
    void Draw(bool drawChildren) override;

    const std::vector<HudEffect>& GetEffects() const { return m_Effects; }

    // Whether the effect still plays: a compound sprite below its node (not the node itself) is
    // playing, or its tween runs.
    bool IsAlive(const HudEffect& effect) const;

private:
    void DeleteEffect(const HudEffect& effect);

    std::vector<HudEffect> m_Effects; // in order of arrival
    CTransitions* m_pTransitions;
};
} // namespace NHud
