#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

struct SSpriteInfo;
namespace PARTICLES
{
class CFadeWithGrav;
class CParticleEmitter;
} // namespace PARTICLES

// Throws out one burst of small sprite particles (sparks, debris) each time it is fired, lets
// them fly and fade, and draws them. The burst is only seen: its draws come from the visual
// random source, never from a tower's sequence. The task ends once every burst has died out.
class CParticleEffectTask : public CWeaponTask
{
public:
    static constexpr unsigned kParticlesPerBurst = 50;

    CParticleEffectTask();
    ~CParticleEffectTask() override;

    // What a clone copies of its prototype.
    CParticleEffectTask(const CParticleEffectTask& other);
    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Emits a burst at position; the target and aim are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Steps every burst and drops those whose particles are all gone.
    void Process(const SGameTime& time) override;
    using CWeaponTask::Draw;
    void Draw() override;

    // Looks the frame up on the sheet "InGame".
    void SetSprite(const std::string& name);

    const std::vector<std::unique_ptr<PARTICLES::CParticleEmitter>>& GetEmitters() const { return m_Emitters; }
    const SSpriteInfo* GetParticleSprite() const { return m_pParticleSprite; }

    std::string m_SpriteFile; // "SpriteFile": the particles' frame on the sheet "InGame"

private:
    SSpriteInfo* m_pParticleSprite = nullptr; // the texture manager keeps it
    // One fade for a prototype and all its clones; the prototype's holders keep it alive.
    std::shared_ptr<PARTICLES::CFadeWithGrav> m_pParticleModifier;
    std::vector<std::unique_ptr<PARTICLES::CParticleEmitter>> m_Emitters; // one per burst still alive
    bool m_bFired = false;
};
