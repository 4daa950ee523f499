#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/BaseApplication/TransitionLoader.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/PopupEvent.h"
#include "Game/Events/TipScreenClosedEvent.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Events/ChangeSimulationSpeedEvent.h"
#include "Game/Events/StopSpectatingEvent.h"
#include "Game/Events/TowerBoostFiredEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Events/QuibBoostFiredEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Profile/Badges/BadgeWinData.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/UserInterface/PowerStage.h"
#include "Game/Objects/Multiplayer/NetworkEventDelegate.h"
#include "Game/Screens/Generic/Game/GamePopupQueue.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Game/MatchClock.h"
#include "Game/Screens/Generic/Game/MatchContext.h"
#include "Game/Screens/Generic/Game/MatchEntry.h"
#include "Game/Screens/Generic/Game/MatchLoop.h"
#include "Game/Match/MatchOutcome.h"
#include "Game/Match/MatchRounds.h"
#include "Game/Screens/Generic/Game/MatchSpectating.h"
#include "Game/Match/MatchStatistics.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseTower;
class CColouredQuad;
class CCompoundSprite;
class CGame;
class CDisconnectHelper;
class CDisconnectScreen;
class CGameController;
class CInput;
class CLegacyNetworkQueue;
class CGameRules;
class CMatchPurse;
class CMatchSuddenDeath;
class CMatchBackdrop;
class CMatchBoosts;
class CMatchCards;
class CMatchEnding;
class CMatchExit;
class CMatchHud;
class CMatchNetwork;
class CMatchPopups;
class CMatchPurseReport;
class CMatchRewards;
class CMatchSideSet;
class CMatchStartReport;
class ILobbyPurse;
class CNetworkMessage;
class CPlayerProfileV1;
struct SEndGameScreenData;
struct SPowerInfo;
struct SSendingPlayerInfo;
class ITextInputScreenDelegate;
namespace TextInputRules
{
enum Capitalisation : int32_t;
} // namespace TextInputRules
struct RoomInfo;
struct SGameScreenPacket;

// The root screen of a match: it builds both sides from its packet (the local side on the
// screen's own bag, every other side on a bag of its own), steps them in fixed steps, runs the
// rounds on the host's timers, sudden death and the round limit, the loading handshake and
// disconnects, and hears the opponent's actions through the network-event delegate.
class CGameScreen : public CQuibsBaseScreen,
                    public IMatchSides,
                    public IPowerStage,
                    public CObserver<CRoundStartedEvent>,
                    public CObserver<CRoundEndedEvent>,
                    public CObserver<CQuibPoppedEvent>,
                    public CObserver<CTowerSpawnedEvent>,
                    public CObserver<CTowerBoostFiredEvent>,
                    public CObserver<CQuibBoostFiredEvent>,
                    public CObserver<CQuibEscapedEvent>,
                    public CObserver<CLostGameEvent>,
                    public CObserver<CWonGameEvent>,
                    public CObserver<CStopSpectatingEvent>,
                    public CObserver<CChangeSimulationSpeedEvent>,
                    public ITransitionLoader,
                    public INetworkEventDelegate,
                    public CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>,
                    public CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>,
                    public CObserver<CQueueGamePopup>,
                    public CObserver<CTipPopupEvent>,
                    public CObserver<CTipScreenClosedEvent>,
                    public CScreenDataReceiver<SGameScreenPacket>
{
public:
    static constexpr int kSideCount = 2;
    // The opponent's lead is corrected only beyond this much (seconds, after both pings).
    static constexpr double kTickExcessTolerance = 0.05;

    // A pending round start.
    using SRoundTimer = CMatchRounds::SRoundTimer;

    // What drives the opponent's side in a played match.
    enum eOpponentController : int
    {
        eOpponent_Network,
        eOpponent_CommandQueue,
        eOpponent_Ghost,
    };

    // The match settings the server may change.
    using SMatchSettings = CMatchClock::SMatchSettings;

    // How long a live defeat waits for the relay to confirm its "PD" (seconds of frame time)
    // before the match ends with the result it knows.
    static constexpr float kDefeatConfirmDeadline = CMatchOutcome::kDefeatConfirmDeadline;

    explicit CGameScreen(CGameSystemPointers* pointers);
    ~CGameScreen() override;

    // --- Set-up ---
    // Copies the packet (and deletes it), builds both sides, resets the game and loads the HUD.
    // Data that is not a game-screen packet is refused with a logged error.
    void Init(IScreenData* data) override;
    void Uninit() override;
    // Resets both games and builds the controllers of the match's kind.
    void ResetGame();
    // A challenge against a recording: the local player on side 0, the recorded player (spectate
    // client 1, already fed with the recording) replayed as the ghost on side 1. Builds the packet
    // and opens the match behind the loading screen on the bag's screen root.
    static void EnterGhostGame(const std::string& matchId, const Replays::tSharedSpectateClients& clients,
                               const SMatchMetadata& metadata, CGameSystemPointers* pointers, int targetRound,
                               int playerLives, int ghostLives, int reward, bool powerCooldown, bool startRoundsEarly);
    // The packet of such a match; the local player's statistics and powers come from the bag's
    // profile, the rule set from its rule-set list (either may be absent).
    static SGameScreenPacket BuildGhostPacket(const std::string& matchId,
                                              const Replays::tSharedSpectateClients& clients,
                                              const SMatchMetadata& metadata, CGameSystemPointers* pointers,
                                              int targetRound, int playerLives, int ghostLives, int reward,
                                              bool powerCooldown, bool startRoundsEarly);
    // Watching a match: both sides remote, each following its own spectate client (already
    // ready). Builds the packet and opens the match behind the loading screen on the bag's root.
    static void EnterSpectateGame(const std::string& matchId, const Replays::tSharedSpectateClients& clients,
                                  const SMatchMetadata& metadata,
                                  const std::shared_ptr<Tournament::STournamentPublicData>& tournament,
                                  CGameSystemPointers* pointers);
    // The packet of a watched match: players, room and map from the streams, the loadouts and mode
    // from the record.
    static SGameScreenPacket BuildSpectatePacket(const std::string& matchId,
                                                 const Replays::tSharedSpectateClients& clients,
                                                 const SMatchMetadata& metadata);
    // The name the ghost opponent is shown by.
    static constexpr const char* kGhostName = CMatchEntry::kGhostName;
    // A recorded or watched player as a side of the match.
    static SPlayerPacket BuildSpectatePlayerPacket(const SSendingPlayerInfo& info);
    // The sprite sheets a match of this packet holds while it is open: the map's, the match's own,
    // the sheets the board's towers and quibs are drawn from, and each distinct player decal's.
    static std::vector<std::string> MatchSheets(const SGameScreenPacket& packet);

    // --- Sides ---
    // Takes the side's bag and game (neither owned) and links the bag to this screen. An index
    // other than 0 or 1 is refused.
    void SetSide(int side, CGameSystemPointers* pointers, CGame* game);
    void SetLocalSideIndex(int side) { m_Match.localSide = side; }
    CGame* GetSideGame(int side) const override;
    CGameSystemPointers* GetSidePointers(int side) const override;
    int GetLocalSideIndex() const override { return m_Match.localSide; }
    CGameController* GetController(int side) const;
    bool IsSpectating() const { return m_Match.localSide == kNoLocalSide; }
    bool IsGhostMatch() const { return m_Match.ghostMatch; }
    // The screen's rules: its own bag's, side 0's when spectating.
    CGameRules* GetGameRules() const;
    const SGameScreenPacket& GetPacket() const { return m_Match.packet; }
    uint64_t GetGameId() const { return m_Match.gameId; }

    // --- Boosts ---
    // The side's loadout tower boost; a side without one is asserted and nothing fires.
    void ActivateTowerBoost(uint32_t side, uint32_t seed, bool confirmed) override;
    // The given tower boost for the side (the sandbox passes its own).
    void ActivateTowerBoost(const SPowerInfo* power, uint32_t side, uint32_t seed, bool confirmed) override;
    // The free upgrades of the tower mega boost, drawn from the boost's seed.
    void ActivateTowerMegaBoost(uint32_t side, uint32_t seed, bool confirmed);
    // Upgrades the chosen towers along paths drawn on from the choice's sequence state; notify
    // tells the opponent the seed and the answer first.
    void UpgradeTowersFromBoostActivation(uint32_t side, const std::vector<CBaseTower*>& towers, bool confirmed,
                                          uint32_t seed, uint32_t state, bool notify);
    // The player's answer to the sacrifice a local mega boost asked about.
    void AnswerTowerBoostConfirmation(bool accept);
    // The towers a mega boost holds until the player answers; empty when none waits.
    std::vector<CBaseTower*> GetPendingBoostTowers() const;
    // The side's loadout quib boost; a side without one is asserted and nothing fires.
    void ActivateQuibBoost(uint32_t side) override;
    void ActivateQuibBoost(const SPowerInfo* power, uint32_t side) override;
    // A power's tower is placed inside this screen; its target is picked inside the HUD.
    bool OpenTowerPlacement(CGameSystemPointers* own, const std::string& towerName, const CVec2& pointer, int side,
                            bool followMouse) override;
    bool OpenTowerTarget(CGameSystemPointers* own, const std::string& prompt, CGameSystemPointers* pickSide) override;

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    // A ghost match keeps the recording in time with the match.
    void ProcessGhost(const SGameTime& time);
    // Both sides remote: the playback follows the streams at the catch-up pace.
    void ProcessSpectating(const SGameTime& time);
    float GetPlaybackTime() const { return m_pSpectating->GetPlaybackTime(); }
    float GetPlaybackSpeed() const { return m_pSpectating->GetPlaybackSpeed(); }
    bool IsCatchingUp() const { return m_pSpectating->IsCatchingUp(); }
    // A spectator watched long enough: matchmaking, both players' bank counters and the
    // tournament count the view.
    void AddView();
    bool IsViewCounted() const { return m_pSpectating->IsViewCounted(); }
    bool IsGameEndKnown() const { return m_pSpectating->IsGameEndKnown(); }
    void SetSpectateSpeed(float speed) { m_pSpectating->SetSpectateSpeed(speed); }
    float GetSpectateSpeed() const { return m_pSpectating->GetSpectateSpeed(); }

    // What the catch-up rule of a live watched match decides from, and what it decides.
    using SSpectatePace = CMatchSpectating::SSpectatePace;
    using SSpectateStep = CMatchSpectating::SSpectateStep;
    static SSpectateStep PaceSpectating(const SSpectatePace& pace) { return CMatchSpectating::PaceSpectating(pace); }
    // The music at full level; a club room's free entry, the rule set's popup and the profile saved.
    void Show() override;
    void Draw() override;
    bool HandleBackButton() override { return false; }
    void StartGame();
    bool HasStarted() const { return m_pClock->HasStarted(); }
    void SetProcessMultiplier(float multiplier) { m_pClock->SetProcessMultiplier(multiplier); }
    float GetProcessMultiplier() const { return m_pClock->GetProcessMultiplier(); }
    void PauseGame(bool unused);
    void ResumeGame();
    bool IsGamePaused() const;

    // --- Rounds ---
    void StartRound();
    // Appends the timer unless a timer for the same round ends sooner.
    static void AddTimer(std::vector<SRoundTimer>& timers, const SRoundTimer& timer);
    // Counts the round timers down by one step and starts at most one round.
    void UpdateRoundStartTimer(const SGameTime& step);
    // Gives every tower and aircraft of both sides the next seed of one shared sequence.
    void ReSeedTowers(unsigned unused);
    void StartSandboxRound(int round);
    // A one-line field with the keyboard over the match, at most `limit` bytes, telling the
    // delegate every change; "Done" closes it.
    void OpenKeyboard(ITextInputScreenDelegate* delegate, int limit, TextInputRules::Capitalisation capitalisation);
    const std::vector<SRoundTimer>& GetRoundTimers() const;
    // The host's announcement of the round after the local side's current one, d seconds ahead.
    void AnnounceNextRound(float delay);
    void ProcessSuddenDeath();
    int GetRoundLimitLives(int side) const;

    // --- Loading and disconnects ---
    bool HasCompletedLoading() override;
    bool IsReady() override;
    void StartLoading() override;
    void SendLoadedEvent();
    void UpdateMatchMetadata();
    // Player 0 is the local player (side 0 when spectating), 1 the opponent.
    void OnDisconnect(int player);
    // Minimising a live match disconnects it (a forced loss while loading); a spectator's stream
    // closes.
    void ApplicationWillResignActive() override;
    // Closing the program in a match loses it as a disconnection.
    void ApplicationWillTerminate() override;
    bool HasOpponentLoaded() const;
    bool IsMetadataSent() const;
    float GetResumeCountdown() const { return m_pClock->GetResumeCountdown(); }

    // --- The network-event delegate ---
    void HandleActivatedTowerBoost(int side, const SOpponentActivatedTowerBoost& payload) override;
    void HandleActivatedTowerMegaBoost(int side, const SOpponentActivatedTowerMegaBoost& payload) override;
    void HandleActivatedQuibBoost(int side, const SOpponentActivatedQuibBoost& payload) override;
    void HandleDied(int side) override;
    void HandleDisconnected(int side) override;
    void HandleDisconnectGone(int side) override;
    void HandleSurrendered(int side, const SOpponentSurrendered& payload) override;
    void HandleHostStartingARound(int side, const SHostStartingARound& payload) override;
    void HandleRoundComplete(int side, const SOpponentRoundComplete& payload) override;
    void HandleGameNetTick(int side, const LegacyNet::CGameNetTickMessage& tick) override;
    void HandleDisconnectHostResume(int side, const SDisconnectHostResume& payload) override;
    void HandleLoaded(int side, const SOpponentLoaded& payload) override;
    void HandleSentQuibWave(int side, const SOpponentSentQuibWave& payload) override;
    void HandleSentCardQuibWave(int side, const SOpponentSentCardQuibWave& payload) override;
    void HandleRemovedQuibWave(int side, const SOpponentRemovedQuibWave& payload) override;
    void HandleDeclaredEmptyRegions(int side, const SOpponentDeclaredEmptyRegions& payload) override;
    void HandleDeclaredLoadout(int side, const SOpponentDeclaredLoadout& payload) override;
    void HandleRoundLimitHit(int side, const SOpponentRoundLimitHit& payload) override;
    const std::set<std::string>& GetReportedEarlyWaves() const { return m_pStatistics->GetReportedEarlyWaves(); }

    // The red quad over a side's half, transparent until a placement warns over it; null before
    // the sides are built.
    CColouredQuad* GetSideQuad(int side) const;
    // The hatching over the opponent's half that a packet without the forbidden-area flag asks
    // for; null otherwise.
    CCompoundSprite* GetForbiddenAreaOverlay() const;
    // The quad of the whole screen drawn behind both maps.
    CColouredQuad* GetBackground() const;

    // --- Event handlers ---
    void HandleEvent(CRoundStartedEvent* event, bool& handled) override;
    void HandleEvent(CRoundEndedEvent* event, bool& handled) override;
    void HandleEvent(CQuibPoppedEvent* event, bool& handled) override;
    void HandleEvent(CTowerSpawnedEvent* event, bool& handled) override;
    // The boosts the local side fires, for the bank's counters.
    void HandleEvent(CTowerBoostFiredEvent* event, bool& handled) override;
    void HandleEvent(CQuibBoostFiredEvent* event, bool& handled) override;
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    // The first result of the match holds; a later one is stopped here.
    void HandleEvent(CWonGameEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;
    // The watched match ended or the spectator left; only while spectating.
    void HandleEvent(CStopSpectatingEvent* event, bool& handled) override;
    // The spectator HUD's speed steps and pause.
    void HandleEvent(CChangeSimulationSpeedEvent* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded>* event, bool& handled) override;

    // --- End of match ---
    // Ends both games; answers the second side's answer.
    bool EndGame();
    void EndRound() {}
    // The common end of a played match: matchmaking told, the tournament's "FIN", the duration.
    void FinaliseGame();
    // Whether the match's result has been settled for good (rewards paid, popup queued).
    bool IsFinalised() const { return m_pOutcome->IsFinalised(); }
    // Whether a live defeat waits for the relay's "PD" answer.
    bool IsDefeatPending() const { return m_pOutcome->IsDefeatPending(); }
    bool IsWonOutright() const { return m_pOutcome->IsWonOutright(); }
    const std::string& GetReturnScreen() const { return m_pOutcome->GetReturnScreen(); }
    uint32_t GetRewardsPaid() const { return m_pOutcome->GetRewardsPaid(); }
    uint64_t GetMedallionsEarned() const { return m_pOutcome->GetMedallionsEarned(); }
    uint32_t GetKeysEarned() const { return m_pOutcome->GetKeysEarned(); }
    // The analytics names of a loss and of a win reason; anything else is "Unknown".
    static const char* GetLostReasonName(int reason);
    static const char* GetWonReasonName(int reason);
    // The "PD" reason for a loss reason, or -1 for one that sends no "PD" (a disconnection).
    static int GetDefeatMessageReason(int lostReason);
    // The end screen's record for a won or lost popup.
    SEndGameScreenData BuildEndGameScreenData(const CPopupEvent& popup) const;

    // --- Leaving ---
    // Back to the battle lobby with the match connection kept.
    void ReturnPlayersToLobby();
    // To the front end: the plain menu, the next room's matchmaking, the replay browser or the
    // tournament screens.
    void ReturnToFrontEnd(bool plain, bool tournament);
    // To the tournament screen over the main menu, with the match connection closed.
    void ReturnToTournament();
    // To the tower shop of the main menu.
    void ReturnToUpgrades();
    // The sandbox turned analytics off for the match; this turns them back on.
    void CheckReloadAnalytics();
    // A sandbox match reports nothing of its start or play.
    void CheckDisableAnalytics();
    // An analytics address from the server, or empty when it is not https.
    static std::string SanitiseAnalyticsUrl(const std::string& url);
    bool GetDisconnectOnExit() const;

    // --- Popups ---
    // Shows the next queued popup when the HUD is free; once a frame.
    void ProcessPopUps();
    // The HUD's children that may stay open while a popup shows.
    int GetAllowedChildScreenCount(CBaseScreen* hud) const;
    // Takes the popup over.
    void QueuePopup(std::unique_ptr<CPopupEvent> popup);
    const CGamePopupQueue& GetPopupQueue() const;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(CQueueGamePopup* event, bool& handled) override;
    void HandleEvent(CTipPopupEvent* event, bool& handled) override;
    void HandleEvent(CTipScreenClosedEvent* event, bool& handled) override;

    // --- Statistics and rewards ---
    const std::map<uint32_t, uint32_t>& GetPopsByQuibType() const { return m_pStatistics->GetPopsByQuibType(); }
    const std::map<uint64_t, uint32_t>& GetTowersByType() const { return m_pStatistics->GetTowersByType(); }
    uint32_t GetTowerBoostsFired() const { return m_pStatistics->GetTowerBoostsFired(); }
    uint32_t GetQuibBoostsFired() const { return m_pStatistics->GetQuibBoostsFired(); }
    int64_t GetLeakedRBE() const { return m_pStatistics->GetLeakedRBE(); }
    // Settles the local side's outcome once: the first of won or lost holds.
    bool SettleOutcome(bool won);
    // The rewards of the finished match: paid once, by the finalising handler.
    virtual void GiveGameCompletedReward(bool won, uint64_t& medallions, uint64_t& battlePoints, int reason);
    bool IsOutcomeSettled() const { return m_pOutcome->IsSettled(); }
    // Test seam: the purse the match's result is reported to instead of the bank's.
    void SetPurseForTests(ILobbyPurse* purse);
    // The report of a paid match's result to its purse; null before the end or without a stake.
    const CMatchPurseReport* GetPurseReport() const;
    bool HasWon() const { return m_pOutcome->HasWon(); }
    // One more win towards each visible win-unlocked card the room's mode or name counts for;
    // then the profile unlocks the cards that reached their need and is saved.
    void UpdateLockedCardProgress(const RoomInfo& room);
    // Queues an achievement popup for each achievement the profile newly completed.
    void TestAchievementProgress();
    // Marks as new the tower ranks whose experience gateway the battle score just passed.
    void CheckForNewUnlockableItems(const uint64_t& battleScoreBefore, const uint64_t& battleScoreAfter);
    // The global play counters of a played match, for the bank.
    void SendBankData();
    // The profile's battle score and wins, to the platform's score boards.
    void SendBattleScore();
    void SendWins();
    // One score to one of the platform's boards; nothing without a platform interface.
    void SubmitProfileScore(const char* board, int64_t score);
    // The match's sound effects and both sides' sounds and music, in place of the menu's.
    void LoadAudio();
    // The menu's music and sound effects back after the match.
    void UnloadAudio();
    // The name an "earnedPowerXP" event gives the reason of a result.
    static const char* GetPowerXPReasonName(bool won, int reason);
    // The extra clan keys of a first win reaching the given round.
    static uint32_t ComputeRoundKeys(uint32_t round, float keysPerRound, uint32_t cap, uint32_t minRound);

    // --- Pure rules, shared with their tests ---
    // The name a room is shown by.
    static std::string GetRoomDisplayName(const std::string& room);
    // The name of a game mode as analytics and the presence know it; "Challenge_" before it in a
    // ghost match.
    static std::string GetGameModeString(int mode, bool ghost);
    // The presence's mode and room texts for a game-mode string and a room name.
    static std::pair<std::string, std::string> ComposePresenceTexts(const std::string& gameType,
                                                                    const std::string& room);
    // The server's match settings, with their defaults where a value is missing or unreadable.
    static SMatchSettings ReadMatchSettings(const nlohmann::json& settings);
    // Who drives the opponent in a played match under the rules.
    static eOpponentController ChooseOpponentController(const std::string& useGameController, bool ghost);
    // The speed a side that runs `excess` seconds ahead of its opponent is slowed to.
    static float SpeedForExcess(double excess);
    // Whether an opponent's tick holds values a match can take.
    static bool IsTickSane(const LegacyNet::CGameNetTickMessage& tick);
    // The next value of the minimal standard sequence x := x * 16807 mod (2^31 - 1), which the
    // tower re-seeding starts at 1; a drawn 0 becomes 1.
    static uint32_t NextTowerSeed(uint32_t& state);
    // The mega boost's generator: x := x * 48271 mod (2^31 - 1), started from the boost's seed
    // reduced by the modulus (a start of 0, from seed 0 or 2^31 - 1, becomes 1).
    static uint32_t StartMegaBoostDraws(uint32_t seed);
    static uint32_t NextMegaBoostDraw(uint32_t& state);
    // The path (0 or 1) a boost upgrades a tower with tiers p0 and p1 along, or -1 when the path
    // chosen by the hint (0, 1; -1 fallback; -2 higher; other negatives lower) may not grow.
    static int GetTowerUpgradePathForTowerBoostActivation(uint32_t p0, uint32_t p1, int hint, int fallback);
    // The mega boost's choice of `limit` towers from the candidates (by index) that may be
    // upgraded, drawn from the boost's sequence so that both clients choose alike. A limit of 0
    // or less, or at least the candidates' count, takes them all without drawing.
    static std::vector<size_t> PickMegaBoostTowers(uint32_t& state, const std::vector<bool>& upgradable, int limit);
    // Keys for the medallions of a first match of a pairing; 0 keys for a rematch and, logged,
    // when the key price is 0.
    static uint32_t ComputeRewardKeys(uint64_t medallions, uint64_t medallionsPerKey, bool rematch);
    // The smallest non-negative placing among the "LADDER_RATING" badge wins, else INT64_MAX.
    static int64_t LowestLadderPlacing(const std::vector<NBadges::SBadgeWinData>& badges);

    // The game ids of screens built without a player profile; tests reset it.
    static void ResetGameIdCounter() { s_NextGameId = 1; }

    // --- Hooks the parts call, which tests override ---
    // Sends a match message ("PD", "FIN") on the match network queue.
    virtual void SendMatchMessage(const CNetworkMessage& message);
    // Fires the power's tasks through the firing side's power factory, with seed 0 and no played
    // event (the boosts are announced by their own network events).
    virtual void FirePowerTasks(uint64_t power, const CVec2& position, int firingSide, int targetSide);

private:
    void StartUsingMatchAssets();
    // The sides, then what is drawn around them.
    void BuildSides();
    void LoadHUD();
    void SubscribeObservers();
    void UnsubscribeObservers();
    void ReleaseSides();

    // What the parts share; declared before them, so it outlives them.
    CMatchContext m_Match;
    std::unique_ptr<CMatchSideSet> m_pSides;
    std::unique_ptr<CMatchBackdrop> m_pBackdrop;
    std::unique_ptr<CMatchSuddenDeath> m_pSuddenDeath;
    CMatchLoop m_Loop;
    // Recorded and watched streams.
    std::unique_ptr<CMatchSpectating> m_pSpectating;
    std::unique_ptr<CMatchStatistics> m_pStatistics;
    // The end of the match.
    std::unique_ptr<CMatchOutcome> m_pOutcome;
    // A paid match's purse: the room's pot the win credited, and the report of the result.
    std::unique_ptr<CMatchPurse> m_pPurse;
    std::unique_ptr<CMatchRewards> m_pRewards;
    std::unique_ptr<CMatchBoosts> m_pBoosts;
    std::unique_ptr<CMatchExit> m_pExit;
    std::unique_ptr<CMatchNetwork> m_pNetwork;
    std::unique_ptr<CMatchRounds> m_pRounds;
    std::unique_ptr<CMatchCards> m_pCards;
    std::unique_ptr<CMatchPopups> m_pPopups;
    std::unique_ptr<CMatchClock> m_pClock;
    std::unique_ptr<CMatchEnding> m_pEnding;
    std::unique_ptr<CMatchStartReport> m_pStartReport;
    std::unique_ptr<CMatchHud> m_pHud;

    static uint64_t s_NextGameId;
};
