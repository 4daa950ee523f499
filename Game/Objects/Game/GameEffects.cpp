#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Particles/FadeWithGrav.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Graphics/Particles/SnowModifier.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
// The screen's size in design points, as floats.
CVec2 GameEffectsScreenSize()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    return CVec2(static_cast<float>(globals->screenWidth.load()), static_cast<float>(globals->screenHeight.load()));
}
} // namespace

void CGame::ClearEffects()
{
    m_RainEmitters.clear();
    m_EffectSprites.clear();
    m_ParticleEmitters.clear();
}

void CGame::AddSnowFall()
{
    // At most one snow emitter.
    for (size_t i = 0; i < m_ParticleEmitters.size();)
    {
        if (m_ParticleEmitters[i]->HasParticleModifier(m_pSnowModifier.get()))
        {
            m_ParticleEmitters.erase(m_ParticleEmitters.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }

    // A flake every 0.3 s.
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    SSpriteInfo* flake =
        textures != nullptr ? textures->GetSpriteInfoPtr(m_ScreenPacket.mapName, "snowflake") : nullptr;
    const auto area = GetMapArea();
    const CVec2 centre(MATHS::lerp(area.first.first, area.first.second, 0.5f),
                       MATHS::lerp(area.second.first, area.second.second, 0.5f));
    auto emitter = std::make_unique<PARTICLES::CParticleEmitter>(centre, flake, nullptr);
    emitter->m_uParticlesPerBurst = 1;
    emitter->m_fEmissionInterval = 0.3f;
    emitter->m_fDirection = MATHS::DegToRad(90.0f);
    emitter->m_fDirectionSpread = MATHS::DegToRad(30.0f);
    emitter->m_bFixedDirection = true;
    emitter->m_fSpeed = 0.0f;
    emitter->m_fSpeedSpread = 0.0f;
    emitter->m_fScale = 1.0f;
    emitter->m_fScaleSpread = 0.5f;
    emitter->m_fLifetime = -1.0f;
    emitter->m_fLifetimeSpread = 0.0f;
    emitter->m_fAngle = 0.0f;
    emitter->m_fAngleSpread = 360.0f;
    emitter->m_bCatchUp = true;
    if (m_pSnowModifier)
        emitter->m_modifiers.push_back(m_pSnowModifier.get());

    // Pre-warmed over the whole screen, so the match starts in falling snow.
    const CVec2 screen = GameEffectsScreenSize();
    emitter->m_vPositionSpread = CVec2(screen.x / 1.25f, screen.y / 1.25f);
    emitter->Process(70.0);

    // New flakes are born along a line just beyond the map's top edge.
    emitter->m_vPosition = CVec2(centre.x, area.second.first + (area.second.second - area.second.first) * -0.05f);
    emitter->m_vPositionSpread = CVec2(screen.x / 1.25f, 0.0f);

    // Kept.
    m_ParticleEmitters.push_back(std::move(emitter));
}

void CGame::AddRainFall()
{
    // Low-resolution devices show no rain.
    if (CGlobalVariables::Instance()->deviceScale == DeviceScale_Low)
        return;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    SSpriteInfo* drop =
        textures != nullptr ? textures->GetSpriteInfoPtr(m_ScreenPacket.mapName, "vortex_rain") : nullptr;
    const auto area = GetMapArea();
    const CVec2 centre(MATHS::lerp(area.first.first, area.first.second, 0.5f),
                       MATHS::lerp(area.second.first, area.second.second, 0.5f));
    auto emitter = std::make_unique<PARTICLES::CParticleEmitter>(centre, drop, nullptr);
    emitter->m_uParticlesPerBurst = 1;
    emitter->m_fEmissionInterval = 0.05f;
    emitter->m_fDirection = MATHS::DegToRad(105.0f);
    emitter->m_fDirectionSpread = 0.0f;
    emitter->m_bFixedDirection = true;
    emitter->m_fSpeed = 1000.0f;
    emitter->m_fSpeedSpread = 0.0f;
    emitter->m_fAngle = 15.0f;
    emitter->m_fAngleSpread = 0.0f;
    emitter->m_fScale = 1.0f;
    emitter->m_fScaleSpread = 0.0f;
    emitter->m_fLifetime = 0.25f;
    emitter->m_fLifetimeSpread = 0.0f;
    emitter->m_bCatchUp = true;
    const CVec2 screen = GameEffectsScreenSize();
    emitter->m_vPositionSpread = CVec2(screen.x / 1.25f, screen.y / 1.25f);
    // Rain starts empty and keeps falling for as long as the side lives.
    m_RainEmitters.push_back(emitter.get());
    m_ParticleEmitters.push_back(std::move(emitter));
}

void CGame::AddTowerBuildSparkles(CBaseTower* tower)
{
    if (tower == nullptr)
        return;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;

    // A card match shows the card's burst on the local player's towers.
    if (m_pRules && m_pRules->GetInfo().UseCards && m_SimulationType != Remote)
    {
        SCompoundSprite* definition = textures != nullptr ? textures->LoadCompound("Assets/JSON/UILayout/Battle Cards/",
                                                                                   "card_place_burst.json", false)
                                                          : nullptr;
        auto sprite = std::make_unique<CCompoundSprite>(tower->GetXY(), definition, nullptr);
        if (sprite->GetAnimationSystem() != nullptr)
            sprite->GetAnimationSystem()->PlayOnce(true);
        m_EffectSprites.push_back(std::move(sprite));
        return;
    }

    // Otherwise one burst of sparkles that lives out and is not renewed.
    const CVec3 position = tower->GetPosConcat();
    auto emitter =
        std::make_unique<PARTICLES::CParticleEmitter>(CVec2(position.x, position.y), m_pSparkleFrame, nullptr);
    emitter->m_uParticlesPerBurst = 50;
    emitter->m_fDirection = MATHS::DegToRad(0.0f);
    emitter->m_fDirectionSpread = MATHS::DegToRad(180.0f);
    emitter->m_bFixedDirection = true;
    emitter->m_fLifetime = 0.25f;
    emitter->m_fLifetimeSpread = 0.05f;
    emitter->m_fSpeed = 200.0f;
    emitter->m_fSpeedSpread = 30.0f;
    if (m_pFadeModifier)
        emitter->m_modifiers.push_back(m_pFadeModifier.get());
    emitter->m_bEmitting = true;
    emitter->m_fEmissionDuration = 0.0f;
    emitter->Process(0.4);
    emitter->m_bEmitting = false;
    m_ParticleEmitters.push_back(std::move(emitter));
}

void CGame::AddTowerDeathSparkles(CBaseTower* tower)
{
    if (tower == nullptr)
        return;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    SCompoundSprite* definition =
        textures != nullptr ? textures->LoadCompound("Assets/JSON/WeaponSprites/", "white_smoke.json", false) : nullptr;
    auto sprite = std::make_unique<CCompoundSprite>(tower->GetXY(), definition, nullptr);
    if (CAnimationSystem* animation = sprite->GetAnimationSystem())
        animation->PlayTill(animation->GetLength() - 0.0001f);
    m_EffectSprites.push_back(std::move(sprite));
}
