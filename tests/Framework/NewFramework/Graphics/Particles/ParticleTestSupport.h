#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleModifier.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Graphics/Sprites/StageObject.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"

// An 8 × 8 cell with the six vertices of a sheet frame, on no texture.
inline std::unique_ptr<SSpriteInfo> MakeParticleCell()
{
    return std::make_unique<SSpriteInfo>(
        SpriteInformation::GetSpriteInfo(0.0f, 0.0f, 8.0f, 8.0f, 64, 64, CVec2(1.0f, 1.0f), CVec2(), CVec2()));
}

// A one-actor layout whose animation lasts the given length; its part shows no cell.
inline std::unique_ptr<SCompoundSprite> MakeLoopingDefinition(float length)
{
    auto definition = std::make_unique<SCompoundSprite>();
    definition->name = "puff.json";
    definition->actors.push_back(new CSpriteObject());
    definition->pAnimation = new CAnimationSystem(static_cast<CCompoundSprite*>(nullptr));
    definition->pAnimation->SetLength(length);
    auto timeline = std::make_unique<tKeyframeVector>();
    for (const float time : {0.0f, length})
    {
        auto key = std::make_unique<SKeyframe>();
        key->time = time;
        key->id = static_cast<uint32_t>(timeline->size());
        key->pose.position = CVec2(time, 0.0f);
        key->pose.scale = CVec2(1.0f, 1.0f);
        key->pose.shown = true;
        key->changeFlags = KEYFRAME_CHANGE_POSITION;
        timeline->push_back(key.get());
        definition->keyframeStore.push_back(std::move(key));
    }
    definition->pAnimation->Add(0, timeline.get());
    definition->timelineStore.push_back(std::move(timeline));
    return definition;
}

inline SGameTime Frame(float delta)
{
    SGameTime time;
    time.fDeltaTime = delta;
    return time;
}

// What the emitter and the particles asked of a modifier, in order: "update", "spawned", "reset".
class CRecordingModifier : public PARTICLES::CParticleModifier
{
public:
    void Update(const double& /*dt*/, PARTICLES::CParticle* /*particle*/) override { calls.push_back("update"); }
    void Spawned(PARTICLES::CParticle* /*particle*/) override { calls.push_back("spawned"); }
    void Reset(PARTICLES::CParticle* /*particle*/) override { calls.push_back("reset"); }

    std::vector<std::string> calls;
};

// Fixes the process-wide random sequence for the test and puts it back afterwards.
class CScopedRandomSeed
{
public:
    explicit CScopedRandomSeed(uint32_t seed) { CGlobalRandom::Seed(seed); }
    ~CScopedRandomSeed() { CGlobalRandom::Reset(); }
    CScopedRandomSeed(const CScopedRandomSeed&) = delete;
    CScopedRandomSeed& operator=(const CScopedRandomSeed&) = delete;
};
