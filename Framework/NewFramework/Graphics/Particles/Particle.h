#pragma once

#include <memory>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleModifier.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CCompoundSprite;
struct SCompoundSprite;
struct SSpriteInfo;

namespace PARTICLES
{
// A sprite that flies by its velocity with drag, acceleration and spin, shaped by its emitter's
// modifiers, and dies when its lifetime runs out. Its emitter owns it, spawns it and reuses it
// once dead; it is never processed by the node tree. Main thread only.
class CParticle : public CSprite
{
public:
    // Dead, showing the cell.
    explicit CParticle(SSpriteInfo* cell);
    // Dead, showing a looping compound sprite of the definition as its child.
    explicit CParticle(SCompoundSprite* definition);
    ~CParticle() override;

    // Brings the particle to life at the position and gives it one tiny step, so that it
    // leaves its spawn point at once.
    void Spawn(const CVec2& position, const CVec2& velocity, const float& lifetime, tParticleModifierList* modifiers);

    // --- Compound particles (nothing without a body) ---
    // The body's animation speed, nested compounds left alone.
    void SetAnimationSpeed(const float& speed);
    // Puts the body's clock at the end of its timeline plus the start (wrapped into the
    // timeline), so that a start of 0 begins the loop on the next step.
    void SetAnimationStart(const float& start);
    CCompoundSprite* GetBody() const { return m_pBody.get(); }

    // --- Per frame ---
    using CSprite::Process;
    // Ages, moves and turns a live particle; a particle whose age reached its lifetime dies.
    virtual void Process(const double& dt);
    // A dead particle draws nothing.
    void Draw(bool drawChildren) override;
    void _DeleteChildrenInternal() override;

    bool IsDead() const { return m_bDead; }

    // The state the emitter and the modifiers read and write.
    tParticleModifierList* m_pModifiers = nullptr; // the emitter's list; not owned
    float m_fLifetime = 0.0f;                      // seconds; negative never ends
    float m_fAge = 0.0f;                           // seconds since spawning
    bool m_bDead = true;                           // neither processed nor drawn
    CVec2 m_vVelocity;                             // points per second
    float m_fSpin = 0.0f;                          // degrees per second
    float m_fDragBase = 1.0f;                      // velocity factor per second; 1 means no drag
    CVec2 m_vDragWeights{1.0f, 1.0f};              // how strongly drag acts on x and y
    CVec2 m_vAcceleration;                         // points per second²

private:
    std::unique_ptr<CCompoundSprite> m_pBody; // attached as a child
};
} // namespace PARTICLES
