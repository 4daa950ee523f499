#pragma once

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBasePositionableObject;

namespace NHud
{
struct HudEffect;

// Called every frame while an effect lives, with the effect and the frame time.
using HudEffectCallback = void (*)(const HudEffect& effect, const float& deltaTime);

// A short HUD animation: the node to move and scale between two states along one tween. Positions
// are screen positions: the node has no parent while the effect display plays it.
struct HudEffect
{
    CBasePositionableObject* object = nullptr; // owned by the display once added
    int tween = -1;                            // id in the display's transitions table; -1 for none
    CVec2 startPosition;
    CVec2 startScale{1.0f, 1.0f};
    CVec2 endPosition;
    CVec2 endScale{1.0f, 1.0f};
    HudEffectCallback callback = nullptr; // may be null
};

// Posts an effect to the HUD's effect display, which takes the node and the tween.
class CAddHudEffectEvent : public IEvent
{
public:
    explicit CAddHudEffectEvent(const HudEffect& effect) : m_Effect(effect) {}

    HudEffect m_Effect;
};
} // namespace NHud
