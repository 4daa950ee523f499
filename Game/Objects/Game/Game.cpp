#include "Game/Objects/Game/Game.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Particles/FadeWithGrav.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Graphics/Particles/SnowModifier.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Factories/GameRuleFactory.h"
#include "Game/Factories/GameSetupFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Utilities/LehmerRandom.h"
#include "Game/Utilities/ProcessClock.h"

namespace
{
// The minimal-standard generator shared by both clients.
constexpr uint64_t kLehmerModulus = 2147483647;

// Tower types the empty-region report does not count: they do not aim at quibs on the path.
constexpr uint64_t kRazeviVillageType = 0x2000;
constexpr uint64_t kZiriroRiveType = 0x4000;
constexpr uint64_t kSupplyDropPlaneType = 0x10000000;
constexpr uint32_t kManualPassiveMode = 128;

// The layers drawn inside the side's clipping rectangle.
constexpr int kLastDrawLayer = 8;
} // namespace

// --- Construction ---

CGame::CGame(CGameSystemPointers* pointers, eSimulationType type, SPlayerPacket* player)
    : m_pGamePointers(pointers), m_SimulationType(type), m_pPlayerPacket(player)
{
    if (m_SimulationType == Local)
        ReadEmptyRegionSettings();
    m_HeldDamageRecords.reserve(kMostHeldDamageRecords);
}

CGame::~CGame()
{
    // Records still held read the profile, which goes below.
    SendHeldAnalytics();
    // The bag's managers are emptied and its slots forgotten.
    if (m_pGamePointers != nullptr)
    {
        // The reports of steered points go nowhere once the side is gone.
        if (m_SimulationType == Local && m_pGamePointers->m_pTowerManager != nullptr)
            m_pGamePointers->m_pTowerManager->m_SendTargetChange = nullptr;
        if (m_SimulationType == Local && m_pGamePointers->m_pAircraftManager != nullptr)
            m_pGamePointers->m_pAircraftManager->m_SendMovementChange = nullptr;
        m_pGamePointers->UnloadGame();
    }
    // The bag has forgotten them: the map, rules, set-up and profile go.
    m_pGameProfile.reset();
    m_pMap.reset();
    m_pRules.reset();
    m_pSetup.reset();

    // The effects and their modifiers.
    ClearEffects();
}

void CGame::ReadEmptyRegionSettings()
{
    BRSKUSettings* settings = BRSKUSettings::GetInstance();
    if (settings == nullptr)
        return;
    const nlohmann::json& data = settings->GetData();
    if (!data.is_object())
        return;
    const auto outer = data.find("settings");
    if (outer == data.end() || !outer->is_object())
        return;
    const auto network = outer->find("network");
    if (network == outer->end() || !network->is_object())
        return;
    // A key of another kind keeps the default.
    const auto enabled = network->find("empty_region_sync_enabled");
    if (enabled != network->end() && enabled->is_boolean())
        m_bEmptyRegionSyncEnabled = enabled->get<bool>();
    const auto interval = network->find("empty_region_sync_interval");
    if (interval != network->end() && interval->is_number())
        m_EmptyRegionSyncInterval = interval->get<float>();
    const auto minimum = network->find("empty_region_sync_min_towers");
    if (minimum != network->end() && minimum->is_number_unsigned())
        m_EmptyRegionSyncMinTowers = minimum->get<uint32_t>();
}

void CGame::Init(SGameScreenPacket* packet)
{
    // The side's own copy of the packet.
    if (packet != nullptr)
        m_ScreenPacket = *packet;

    // The manual weapons.
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pManualWeaponManager != nullptr)
        m_pGamePointers->m_pManualWeaponManager->Init();

    // The sparkle frame and the shared modifiers of the effects.
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    if (textures != nullptr)
        m_pSparkleFrame = textures->GetSpriteInfoPtr("InGame", "sparkle_shared");
    if (!m_pFadeModifier)
        m_pFadeModifier = std::make_unique<PARTICLES::CFadeWithGrav>(0.0f, 0.0f);
    if (!m_pSnowModifier)
        m_pSnowModifier =
            std::make_unique<PARTICLES::CSnowModifier>(250.0f, 500, 100.0f, -250, 15.0f, 15.0f, CVec2(0.0f, 0.0f));

    // The local side's steered points go to the opponent's copy as they change.
    if (m_pGamePointers != nullptr && m_SimulationType == Local)
    {
        if (CTowerManager* towers = m_pGamePointers->m_pTowerManager)
            towers->m_SendTargetChange = [this](const SOpponentTargetPositionChanged& change) { Report(change); };
        if (CAircraftManager* aircraft = m_pGamePointers->m_pAircraftManager)
            aircraft->m_SendMovementChange = [this](const SOpponentMovementPositionChanged& change) { Report(change); };
    }

    // The side's events; collectables only matter to the side that reports them.
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    if (events == nullptr)
        return;
    CObserver<CQuibPoppedEvent>::Subscribe(events);
    CObserver<CQuibEscapedEvent>::Subscribe(events);
    CObserver<CRoundStartedEvent>::Subscribe(events);
    CObserver<CRoundEndedEvent>::Subscribe(events);
    CObserver<CGiveMoneyEvent>::Subscribe(events);
    CObserver<CGiveLivesEvent>::Subscribe(events);
    CObserver<CTowerPurchaseAgentEvent>::Subscribe(events);
    CObserver<CTowerSpawnedEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CTowerUpgradedEvent>::Subscribe(events);
    CObserver<CPowerPlayedEvent>::Subscribe(events);
    CObserver<CDisableUIFeatureEvent>::Subscribe(events);
    CObserver<CEnableUIFeatureEvent>::Subscribe(events);
    if (m_SimulationType == Local)
        CObserver<CCollectedCollectablesEvent>::Subscribe(events);
}

// --- Per step ---

void CGame::Process(const SGameTime& time)
{
    // A paused side does nothing at all.
    if (m_bPaused)
        return;

    // A side whose map did not load never started (ResetGame refused it): it does not step. This
    // is the one place that checks, so the side's parts may rely on their map.
    if (GetMap() == nullptr)
    {
        if (!m_bMissingMapReported)
            LOG_ERROR("Side %d has no map and does not step", m_ScreenPacket.playerIndex);
        m_bMissingMapReported = true;
        return;
    }

    // The step's work.
    ProcessGame(time);

    // Only the local player's side reports.
    if (m_SimulationType != Local)
        return;

    // Collected collectables, at most every 0.2 s.
    ReportCollectables(time);
}

void CGame::ProcessGame(const SGameTime& time)
{
    // The managers.
    if (m_pGamePointers != nullptr)
        m_pGamePointers->Process(time);

    // The map.
    GetMap()->Process(time);

    // The profile's clocks.
    if (CGameProfile* profile = GetGameProfile())
        profile->Process(time);

    // The empty-region report.
    if (m_SimulationType == Local && m_bEmptyRegionSyncEnabled)
        ReportEmptyRegions(time);

    // The effects.
    ProcessEffectSprites(time);
    ProcessParticleEmitters(time);

    // The life drain.
    ProcessLifeDrain(time);

    // The end of the round.
    DetectRoundEnd();
}

void CGame::ReportCollectables(const SGameTime& time)
{
    m_CollectableReportTimer += time.fDeltaTime;
    // An empty list keeps the timer running, so the next collection goes out at the next step.
    if (m_CollectableReportTimer < kCollectableReportInterval || m_CollectedCollectables.empty())
        return;
    SOpponentCollectedCollectable payload;
    payload.ids = m_CollectedCollectables;
    Report(payload);
    m_CollectedCollectables.clear();
    m_CollectableReportTimer = 0.0f;
}

void CGame::ProcessEffectSprites(const SGameTime& time)
{
    for (size_t i = 0; i < m_EffectSprites.size();)
    {
        CCompoundSprite* sprite = m_EffectSprites[i].get();
        sprite->Process(time);
        CAnimationSystem* animation = sprite->GetAnimationSystem();
        if (animation == nullptr || animation->GetPlayMode() == CAnimationSystem::PLAY_STOPPED)
        {
            m_EffectSprites.erase(m_EffectSprites.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void CGame::ProcessParticleEmitters(const SGameTime& time)
{
    for (size_t i = 0; i < m_ParticleEmitters.size();)
    {
        PARTICLES::CParticleEmitter* emitter = m_ParticleEmitters[i].get();
        const bool rain = std::find(m_RainEmitters.begin(), m_RainEmitters.end(), emitter) != m_RainEmitters.end();
        if (emitter->HasAliveParticles() || rain)
        {
            emitter->Process(static_cast<double>(time.fDeltaTime));
            ++i;
            continue;
        }
        m_ParticleEmitters.erase(m_ParticleEmitters.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CGame::ProcessLifeDrain(const SGameTime& time)
{
    CGameProfile* profile = GetGameProfile();
    if (!m_bDrainActive || profile == nullptr || profile->m_bGameOver)
        return;
    CQuibManager* quibs = m_pGamePointers != nullptr ? m_pGamePointers->m_pQuibManager : nullptr;
    if (quibs == nullptr || quibs->GetQuibs().empty())
        return;

    // The timer runs.
    m_DrainTimer -= time.fDeltaTime;

    // A tick takes lives; the drain does not clamp them.
    if (m_DrainTimer >= 0.0f || profile->m_Health <= 0 || !m_pRules)
        return;
    const SGameRulesInfo& rules = m_pRules->GetInfo();
    profile->AddHealth(-rules.LoseLivesAmount);
    if (profile->m_Health < 1)
    {
        m_bPaused = true;
        SendLostGame(CLostGameEvent::OutOfLives);
        return;
    }
    m_DrainTimer = static_cast<float>(rules.LoseLivesTimer);
}

void CGame::DetectRoundEnd()
{
    CRoundManager* rounds = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoundManager : nullptr;
    CGameProfile* profile = GetGameProfile();
    if (rounds == nullptr || profile == nullptr || !m_pRules)
        return;
    if (rounds->GetCurrentRound() < 0 || !rounds->HasRoundFinishedSpawning() || !rounds->IsRoundActive())
        return;
    if (profile->m_bGameOver || m_bRoundOver)
        return;
    // With a pause between rounds the round lasts until every quib it spawned is gone.
    if (m_pRules->GetInfo().PauseBetweenRounds)
    {
        CQuibManager* quibs = m_pGamePointers->m_pQuibManager;
        if (quibs != nullptr && !quibs->GetNaturalList().empty())
            return;
    }
    CRoundEndedEvent ended(rounds->GetCurrentRound());
    SendEvent(ended);
}

// --- Drawing ---

void CGame::Input(const SGameTime& /*time*/) {}

void CGame::Draw(int layer)
{
    if (layer < 0 || layer > kLastDrawLayer || m_pGamePointers == nullptr)
        return;
    CQuibManager* quibs = m_pGamePointers->m_pQuibManager;
    CWeaponTaskManager* tasks = m_pGamePointers->m_pWeaponTaskManager;
    CMap* map = m_pMap.get();

    if (layer == 0)
    {
        if (map != nullptr)
            map->DrawUnderlay();
        if (quibs != nullptr)
            quibs->Draw(8);
        if (map != nullptr)
            map->DrawBackground();
        if (tasks != nullptr)
            tasks->Draw(1u);
        return;
    }

    const auto area = GetMapArea();
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    CRenderSystem::BeginScissor(area.first.first, 0.0f, area.first.second - area.first.first, height);
    switch (layer)
    {
    case 1:
        if (quibs != nullptr)
            quibs->Draw(1);
        break;
    case 2:
        if (map != nullptr)
            map->DrawMidlay();
        break;
    case 3:
        if (quibs != nullptr)
            quibs->Draw(2);
        if (tasks != nullptr)
            tasks->Draw(2u);
        if (m_pGamePointers->m_pTowerManager != nullptr)
            m_pGamePointers->m_pTowerManager->Draw();
        if (tasks != nullptr)
            tasks->Draw(4u);
        break;
    case 4:
        if (map != nullptr)
            map->DrawOverlay();
        break;
    case 5:
        if (quibs != nullptr)
        {
            quibs->Draw(4);
            quibs->DrawPops();
        }
        if (m_pGamePointers->m_pAircraftManager != nullptr)
            m_pGamePointers->m_pAircraftManager->Draw();
        if (map != nullptr)
            map->DrawObjectOverlay();
        break;
    case 6:
        if (tasks != nullptr)
            tasks->Draw(8u);
        break;
    case 7:
        if (tasks != nullptr)
            tasks->Draw(16u);
        break;
    default:
        for (const std::unique_ptr<CCompoundSprite>& sprite : m_EffectSprites)
            sprite->Draw(true);
        for (const std::unique_ptr<PARTICLES::CParticleEmitter>& emitter : m_ParticleEmitters)
            emitter->Draw();
        break;
    }
    CRenderSystem::EndScissor();
}

bool CGame::EndGame()
{
    m_bGameEnded = true;
    SendHeldAnalytics();
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pRoundManager != nullptr)
        m_pGamePointers->m_pRoundManager->SetRoundActive(false);
    if (CGameProfile* profile = GetGameProfile())
        profile->m_bGameOver = true;
    return true;
}

// --- Lives ---

void CGame::ApplyPlayerDamage(int amount, const std::string& source)
{
    CGameProfile* profile = GetGameProfile();
    if (amount == 0 || m_SimulationType == Remote || profile == nullptr || !m_pRules)
        return;
    const SGameRulesInfo& rules = m_pRules->GetInfo();

    // The lives drop.
    const int livesBefore = profile->m_Health;
    m_bLivesLost = true;
    profile->AddHealth(-amount);

    // A tutorial cannot be lost.
    if (rules.LoadTutorialScreens && profile->m_Health < 1)
        profile->AddHealth(1 - profile->m_Health);

    // Out of lives.
    if (profile->m_Health < 1)
    {
        profile->AddHealth(-profile->m_Health);
        if (!m_bGameEnded && rules.SandboxGame != 1)
            SendLostGame(CLostGameEvent::OutOfLives);
    }

    // The opponent's copy is told the lives.
    SOpponentSyncRetrieved payload;
    payload.lives = profile->m_Health;
    Report(payload);

    // Analytics, held for the frame: building a record allocates.
    if (rules.SandboxGame == 1)
        return;
    if (m_HeldDamageRecords.size() >= kMostHeldDamageRecords)
        SendHeldAnalytics();
    m_HeldDamageRecords.push_back({.amount = amount,
                                   .source = source,
                                   .round = profile->m_CurrentRound,
                                   .livesBefore = livesBefore,
                                   .livesAfter = profile->m_Health});
}

void CGame::SendHeldAnalytics()
{
    for (const SHeldDamageRecord& record : m_HeldDamageRecords)
        SendDamageRecord(record);
    m_HeldDamageRecords.clear();
}

void CGame::SendDamageRecord(const SHeldDamageRecord& record) const
{
    const CGameProfile* profile = GetGameProfile();
    if (profile == nullptr || !m_pRules)
        return;
    // The record's strings are built only for a destination that takes it: a long match's
    // escapes would otherwise allocate in every frame for nothing.
    constexpr unsigned int kFilter = 2;
    REZodedudad* analytics = REZodedudad::Instance();
    if (!analytics->WouldReachAnyone(AnalyticsEventGroups::Gameplay, kFilter))
        return;
    const SGameRulesInfo& rules = m_pRules->GetInfo();
    std::string mode = ToString(profile->m_GameMode);
    if (rules.GhostModeGame)
        mode = "Challenge_" + mode;
    REZodedudadData data("applyPlayerDamage");
    data.AddPair("start_game_timestamp", profile->m_GameStartTime)
        .AddPair("amount", record.amount)
        .AddPair("source", record.source)
        .AddPair("round", record.round)
        .AddPair("livesBefore", record.livesBefore)
        .AddPair("livesAfter", record.livesAfter)
        .AddPair("game_mode", mode)
        .AddPair("ruleset", profile->m_RuleSetName)
        .AddPair("send_offset", rules.QuibUnlockRoundOffset);
    analytics->SendDataEvent(data, true, AnalyticsEventGroups::Gameplay, kFilter);
}

void CGame::DisableHealthGain()
{
    if (CGameProfile* profile = GetGameProfile())
        profile->m_LivesGainMultiplier = 0.0f;
}

// --- Reports ---

void CGame::Report(const SNetworkEventData& payload) const
{
    if (m_SimulationType != Local)
        return;
    SendNetworkEvent(payload, m_pGamePointers != nullptr ? m_pGamePointers->m_pNetworkQueue : nullptr);
}

void CGame::SendEvent(IEvent& event) const
{
    CEventManager::SendEvent(m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr, event);
}

void CGame::SendLostGame(int reason)
{
    CLostGameEvent lost(reason);
    SendEvent(lost);
}

std::pair<float, float> CGame::RelativeToMapCentre(float x, float y) const
{
    const auto area = GetMapArea();
    const float centreX = MATHS::lerp(area.first.first, area.first.second, 0.5f);
    const float centreY = MATHS::lerp(area.second.first, area.second.second, 0.5f);
    return {x - centreX, y - centreY};
}

uint32_t CGame::SeedFromClock(uint32_t reading)
{
    const auto seed = static_cast<uint32_t>(reading % kLehmerModulus);
    return seed == 0 ? 1 : seed;
}

uint32_t CGame::AdvanceSeed(uint32_t seed)
{
    return LehmerRandom::NextSeed(seed);
}

void CGame::SetProcessClock(uint32_t (*reader)())
{
    ProcessClock::SetReader(reader);
}

uint32_t CGame::ReadProcessClock()
{
    return ProcessClock::Read();
}

CGame::tRegionBoundaries CGame::CalculateRegionBoundaries(float pathLength)
{
    // The widths fall from the start of the path to its end.
    std::array<float, kRegionBuckets> widths{};
    for (int k = 0; k < kRegionBuckets; ++k)
    {
        const auto remaining = static_cast<float>((63 - k) * (63 - k));
        widths[static_cast<size_t>(k)] = remaining / 100.0f + 44.8f;
    }
    // Their sum, in order.
    float sum = 0.0f;
    for (float width : widths)
        sum += width;
    // The running boundary over the path's length.
    tRegionBoundaries boundaries{};
    float boundary = 0.0f;
    for (int k = 0; k < kRegionBuckets; ++k)
    {
        boundary += widths[static_cast<size_t>(k)] * pathLength / sum;
        boundaries[static_cast<size_t>(k)] = boundary;
    }
    return boundaries;
}

void CGame::ReportEmptyRegions(const SGameTime& time)
{
    CTowerManager* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr;
    CQuibManager* quibs = m_pGamePointers != nullptr ? m_pGamePointers->m_pQuibManager : nullptr;
    CGameProfile* profile = GetGameProfile();
    if (towers == nullptr || quibs == nullptr || profile == nullptr)
        return;

    // Towers whose aim the opponent cannot reproduce force the report; the others count.
    bool forced = false;
    uint32_t counted = 0;
    for (const CBaseTower* tower : towers->GetTowers())
    {
        if (tower->m_TargetMode == kManualPassiveMode)
        {
            forced = true;
            break;
        }
        if (tower->m_TowerType == kRazeviVillageType || tower->m_TowerType == kZiriroRiveType ||
            tower->m_TowerType == kSupplyDropPlaneType)
            continue;
        ++counted;
    }

    // Too few towers: no report, and the timer stands still.
    if (!forced && counted < m_EmptyRegionSyncMinTowers)
        return;

    // The timer.
    m_EmptyRegionSyncTimer -= time.fDeltaTime;
    if (m_EmptyRegionSyncTimer > 0.0f)
        return;
    m_EmptyRegionSyncTimer = m_EmptyRegionSyncInterval;

    // One mask per path.
    SOpponentDeclaredEmptyRegions payload;
    payload.matchTime = profile->m_TimePlayed;
    for (const tRegionBoundaries& boundaries : m_RegionBoundaries)
    {
        uint64_t mask = 0;
        float lower = 0.0f;
        for (int j = 0; j < kRegionBuckets; ++j)
        {
            const float upper = boundaries[static_cast<size_t>(j)];
            if (quibs->HasQuibBetweenDistancesSecondsAgo(lower, upper, 0.0f))
                mask |= SOpponentDeclaredEmptyRegions::GetBucketBits(j);
            lower = upper;
        }
        payload.masks.push_back(mask);
    }

    // Sent.
    Report(payload);
}

void CGame::HandleDeclaredEmptyRegions(const SOpponentDeclaredEmptyRegions& declaration)
{
    // The two clients loaded different maps: the declaration cannot be applied.
    if (declaration.masks.size() != m_RegionBoundaries.size())
    {
        BR_ASSERT(false, "Path count mismatch when trying to sync empty regions ");
        return;
    }

    // Nothing declared.
    CQuibManager* quibs = m_pGamePointers != nullptr ? m_pGamePointers->m_pQuibManager : nullptr;
    CGameProfile* profile = GetGameProfile();
    if (declaration.masks.empty() || quibs == nullptr || profile == nullptr)
        return;

    // How long ago the declaration was taken, on this copy's clock.
    const auto lookBack = static_cast<float>(profile->m_TimePlayed - declaration.matchTime);

    // Every quib of an empty bucket goes, leaving no children.
    for (size_t i = 0; i < m_RegionBoundaries.size(); ++i)
    {
        const tRegionBoundaries& boundaries = m_RegionBoundaries[i];
        float lower = 0.0f;
        for (int j = 0; j < kRegionBuckets; ++j)
        {
            const float upper = boundaries[static_cast<size_t>(j)];
            if ((declaration.masks[i] & SOpponentDeclaredEmptyRegions::GetBucketBits(j)) == 0)
            {
                for (CQuib* quib : quibs->GetQuibsBetweenDistancesSecondsAgo(lower, upper, lookBack))
                {
                    quib->SetPopped(true);
                    quib->m_bLeaveNoChildren = true;
                }
            }
            lower = upper;
        }
    }
}

// --- Queries ---

CGameProfile* CGame::GetGameProfile() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
}

CMap* CGame::GetMap() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pMap : nullptr;
}

std::pair<std::pair<float, float>, std::pair<float, float>> CGame::GetMapArea() const
{
    const CMap* map = GetMap();
    if (map == nullptr)
        return {{0.0f, 0.0f}, {0.0f, 0.0f}};
    const RectStruct& bounds = map->GetBounds();
    return {{bounds.minX, bounds.maxX}, {bounds.minY, bounds.maxY}};
}
