#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/CollectedCollectablesEvent.h"
#include "Game/Events/DisableUIFeatureEvent.h"
#include "Game/Events/EnableUIFeatureEvent.h"
#include "Game/Events/GiveLivesEvent.h"
#include "Game/Events/GiveMoneyEvent.h"
#include "Game/Events/PowerPlayedEvent.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Events/TowerPurchaseAgentEvent.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Events/TowerUpgradedEvent.h"
#include "Game/Objects/Game/GameScreenPacket.h"

class CBaseTower;
class CCompoundSprite;
class CGameProfile;
class CGameRules;
class CGameSystemPointers;
class CMap;
struct SGameSetup;
struct SGameTime;
struct SNetworkEventData;
struct SOpponentDeclaredEmptyRegions;
struct SSpriteInfo;
namespace PARTICLES
{
class CFadeWithGrav;
class CParticleEmitter;
class CSnowModifier;
} // namespace PARTICLES

// The draw layers of a side, drawn in order 0 to 8 for both sides in turn.
enum eGameDrawLayer : int
{
    GameDrawLayer_Underlay = 0,
    GameDrawLayer_Top = 8,
};

// One player's side of a match: its map, rules, set-up and per-match state, and the managers its
// pointer bag holds. The in-game screen steps it at the fixed step and draws its layers; the side
// reacts to the events raised on its own bag's event manager, decides when its rounds end and
// when it has lost, and, when it is the local player's side, reports what happens on it to the
// opponent's copy. Main thread only.
class CGame : public CObserver<CQuibPoppedEvent>,
              public CObserver<CQuibEscapedEvent>,
              public CObserver<CRoundStartedEvent>,
              public CObserver<CRoundEndedEvent>,
              public CObserver<CGiveMoneyEvent>,
              public CObserver<CGiveLivesEvent>,
              public CObserver<CTowerPurchaseAgentEvent>,
              public CObserver<CTowerSpawnedEvent>,
              public CObserver<CTowerRemovedEvent>,
              public CObserver<CTowerUpgradedEvent>,
              public CObserver<CPowerPlayedEvent>,
              public CObserver<CDisableUIFeatureEvent>,
              public CObserver<CEnableUIFeatureEvent>,
              public CObserver<CCollectedCollectablesEvent>
{
public:
    // Local: the local player's side, which reports to the opponent. Remote: a side driven from
    // outside (the opponent's copy, or a watched side), which reports nothing.
    enum eSimulationType : int
    {
        Local = 0,
        Remote = 1,
    };

    static constexpr int kRegionBuckets = 64;
    using tRegionBoundaries = std::array<float, kRegionBuckets>;
    // How often collected collectables are reported, in seconds.
    static constexpr float kCollectableReportInterval = 0.2f;

    // Reads the empty-region settings of the server settings for a Local side.
    CGame(CGameSystemPointers* pointers, eSimulationType type, SPlayerPacket* player);
    ~CGame() override;
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // --- Set-up ---
    // Copies the packet, prepares the effects and subscribes to the side's events.
    void Init(SGameScreenPacket* packet);
    // Builds the side for a match from its packet: rules, set-up, map, profile, rounds, weather.
    // False, with the reason logged, when the side cannot start (no rules, set-up, map or
    // profile); such a side must not be played.
    bool ResetGame();
    void LoadRules(SGameScreenPacket* packet);
    void LoadSetup(SGameScreenPacket* packet, bool skipStartingTowers);
    // False, with the reason logged, when the side's map does not load; the map is then not
    // published on the bag.
    bool LoadMap(const std::string& mapName, SGameScreenPacket* packet, bool loadFlag);
    void LoadGameProfile(SGameScreenPacket* packet);
    void LoadAudio();

    // --- Per step and frame ---
    // One fixed step. A side with no map on its bag does not step (logged once).
    void Process(const SGameTime& time);
    void Input(const SGameTime& time);
    // A layer above 8 draws nothing.
    void Draw(int layer);
    // Stops round ends and marks the profile's game over.
    bool EndGame();
    // Sends the analytics records the steps held back; the match loop calls it once a frame, so
    // the fixed step itself never builds one.
    void SendHeldAnalytics();

    // --- Lives ---
    // Takes lives from the local player's side, reports them and, at 0, the loss.
    void ApplyPlayerDamage(int amount, const std::string& source);
    void DisableHealthGain();

    // --- The opponent's copy ---
    // Marks popped every quib of this copy that lay, at the sender's match time, in a bucket the
    // declaration shows empty.
    void HandleDeclaredEmptyRegions(const SOpponentDeclaredEmptyRegions& declaration);

    // --- Effects ---
    void AddSnowFall();
    void AddRainFall();
    void AddTowerBuildSparkles(CBaseTower* tower);
    void AddTowerDeathSparkles(CBaseTower* tower);

    // --- Queries ---
    CGameProfile* GetGameProfile() const;
    CGameRules* GetGameRules() const { return m_pRules.get(); }
    CMap* GetMap() const;
    // (minimum x, maximum x) and (minimum y, maximum y) of the map's playable area.
    std::pair<std::pair<float, float>, std::pair<float, float>> GetMapArea() const;
    CGameSystemPointers* GetGameSystemPointers() const { return m_pGamePointers; }
    eSimulationType GetSimulationType() const { return m_SimulationType; }
    const SGameScreenPacket& GetScreenPacket() const { return m_ScreenPacket; }
    SGameSetup* GetSetup() const { return m_pSetup.get(); }
    const std::vector<tRegionBoundaries>& GetRegionBoundaries() const { return m_RegionBoundaries; }
    const std::vector<uint64_t>& GetCollectedCollectables() const { return m_CollectedCollectables; }
    const std::vector<std::unique_ptr<PARTICLES::CParticleEmitter>>& GetParticleEmitters() const
    {
        return m_ParticleEmitters;
    }
    const std::vector<std::unique_ptr<CCompoundSprite>>& GetEffectSprites() const { return m_EffectSprites; }
    PARTICLES::CSnowModifier* GetSnowModifier() const { return m_pSnowModifier.get(); }
    bool IsRoundOver() const { return m_bRoundOver; }
    bool IsDrainActive() const { return m_bDrainActive; }
    float GetDrainTimer() const { return m_DrainTimer; }

    // The 64 bucket ends of a path of the given length: wide buckets near its start, narrow near
    // its end; the last is the length up to rounding.
    static tRegionBoundaries CalculateRegionBoundaries(float pathLength);
    // The seed a tower takes from a clock reading: the reading modulo 2^31 - 1, never 0.
    static uint32_t SeedFromClock(uint32_t reading);
    // One step of the minimal-standard generator; never 0.
    static uint32_t AdvanceSeed(uint32_t seed);
    // The process clock the tower seeds are taken from (the C library's ticks, read through the
    // program's clock); tests replace it, null restores it.
    static void SetProcessClock(uint32_t (*reader)());
    static uint32_t ReadProcessClock();

    // --- Event reactions ---
    void HandleEvent(CQuibPoppedEvent* event, bool& handled) override;
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    void HandleEvent(CRoundStartedEvent* event, bool& handled) override;
    void HandleEvent(CRoundEndedEvent* event, bool& handled) override;
    void HandleEvent(CGiveMoneyEvent* event, bool& handled) override;
    void HandleEvent(CGiveLivesEvent* event, bool& handled) override;
    void HandleEvent(CTowerPurchaseAgentEvent* event, bool& handled) override;
    void HandleEvent(CTowerSpawnedEvent* event, bool& handled) override;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;
    void HandleEvent(CTowerUpgradedEvent* event, bool& handled) override;
    void HandleEvent(CPowerPlayedEvent* event, bool& handled) override;
    void HandleEvent(CDisableUIFeatureEvent* event, bool& handled) override;
    void HandleEvent(CEnableUIFeatureEvent* event, bool& handled) override;
    void HandleEvent(CCollectedCollectablesEvent* event, bool& handled) override;

    // The in-game screen pauses and resumes the side through it; the side sets it when it loses.
    bool m_bPaused = false;
    bool m_bLivesLost = false;
    bool m_bGameEnded = false;

private:
    // The steps of Process.
    void ProcessGame(const SGameTime& time);
    void ProcessEffectSprites(const SGameTime& time);
    void ProcessParticleEmitters(const SGameTime& time);
    void ProcessLifeDrain(const SGameTime& time);
    void DetectRoundEnd();
    void ReportCollectables(const SGameTime& time);
    void ReportEmptyRegions(const SGameTime& time);
    // The steps of a round end.
    void AgeTowers();
    void AutoUpgradeTowers();
    // Sends an event made in place on the side's event manager: a round end allocates nothing.
    void SendEvent(IEvent& event) const;
    // Reports to the opponent; a Remote side reports nothing.
    void Report(const SNetworkEventData& payload) const;
    void SendLostGame(int reason);
    // A point relative to the centre of the map area.
    std::pair<float, float> RelativeToMapCentre(float x, float y) const;
    void ClearEffects();
    void ReadEmptyRegionSettings();
    // A life loss a step noted for analytics.
    struct SHeldDamageRecord
    {
        int amount = 0;
        std::string source;
        int round = 0;
        int livesBefore = 0;
        int livesAfter = 0;
    };
    static constexpr size_t kMostHeldDamageRecords = 256;
    void SendDamageRecord(const SHeldDamageRecord& record) const;

    CGameSystemPointers* m_pGamePointers; // the side's bag
    SGameScreenPacket m_ScreenPacket;
    eSimulationType m_SimulationType;
    bool m_bRoundOver = true;
    bool m_bDrainActive = false;
    float m_DrainTimer = 0.0f;
    std::unique_ptr<CMap> m_pMap;
    std::unique_ptr<CGameRules> m_pRules;
    std::unique_ptr<SGameSetup> m_pSetup;
    std::unique_ptr<CGameProfile> m_pGameProfile; // the side's, lent to its bag
    SPlayerPacket* m_pPlayerPacket;
    std::vector<std::unique_ptr<CCompoundSprite>> m_EffectSprites;
    std::vector<std::unique_ptr<PARTICLES::CParticleEmitter>> m_ParticleEmitters;
    // Shared by the emitters, which hold plain pointers to them: made once, kept for the side's life.
    std::unique_ptr<PARTICLES::CFadeWithGrav> m_pFadeModifier;
    SSpriteInfo* m_pSparkleFrame = nullptr;
    std::unique_ptr<PARTICLES::CSnowModifier> m_pSnowModifier;
    std::vector<PARTICLES::CParticleEmitter*> m_RainEmitters; // listed in m_ParticleEmitters too; never dropped
    std::vector<tRegionBoundaries> m_RegionBoundaries;        // per path, in path order
    bool m_bMissingMapReported = false;
    bool m_bEmptyRegionSyncEnabled = false;
    float m_EmptyRegionSyncInterval = 0.0f;
    float m_EmptyRegionSyncTimer = 0.0f;
    uint32_t m_EmptyRegionSyncMinTowers = 4;
    std::vector<uint64_t> m_CollectedCollectables;
    float m_CollectableReportTimer = 0.0f;
    // The life losses of the steps since the last frame, for analytics; reserved up front, and
    // sent at once when full (a side that no frame visits).
    std::vector<SHeldDamageRecord> m_HeldDamageRecords;
};
