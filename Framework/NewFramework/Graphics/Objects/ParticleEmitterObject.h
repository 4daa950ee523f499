#pragma once

#include <memory>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"

namespace PARTICLES
{
class CParticleEmitter;
class CParticleModifier;
} // namespace PARTICLES

// Puts a particle emitter into a screen's node tree: processed and drawn with the tree, it fires
// one-shot bursts at its own position, now or after a delay. Main thread only.
class CParticleEmitterObject : public CBasePositionableObject
{
public:
    // Takes both. The modifier may be null; callers add it to the emitter's list themselves.
    CParticleEmitterObject(PARTICLES::CParticleEmitter* emitter, PARTICLES::CParticleModifier* modifier);
    ~CParticleEmitterObject() override;

    // --- Per frame ---
    // Advances the emitter, then counts down a pending delayed burst.
    void Process(const SGameTime& time) override;
    // The particles, then the node and its children.
    void Draw(bool drawChildren) override;

    // --- Commands ---
    // One burst at this node's summed position, in the object's colour; the emitter stays off
    // afterwards.
    void Emit();
    // Stops emitting and cancels a pending delayed burst.
    void Stop();

    PARTICLES::CParticleEmitter* GetEmitter() const { return m_pEmitter.get(); }
    PARTICLES::CParticleModifier* GetModifier() const { return m_pModifier.get(); }

    float m_fEmitDelay = -1.0f;         // seconds until Emit; negative for none
    CRGBA m_colour{255, 255, 255, 255}; // given to every particle by Emit

private:
    std::unique_ptr<PARTICLES::CParticleEmitter> m_pEmitter;
    std::unique_ptr<PARTICLES::CParticleModifier> m_pModifier; // may be null
};
