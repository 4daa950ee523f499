#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Settings/TournamentSettings.h"

class CEventManager;
class CGameSystemPointers;
class CLoc;
class CPlayerProfileV1;
class CBaseScreen;
struct SGameTime;
struct SLobbyScreenData;

namespace TournamentSeason
{
class CTournamentOpenManager;
}

namespace Tournament
{
// What the service reads of the tournament screen ("TournamentScreen"): the tournament it shows
// and whether it only watches. The screen implements it.
class ITournamentScreenInfo
{
public:
    virtual ~ITournamentScreenInfo() = default;
    virtual std::string GetShownTournamentId() const = 0;
    virtual bool IsWatchOnly() const = 0;
};

// What the service reads of the open tournament screen ("TournamentOpenScreen"): the open its
// manager holds.
class ITournamentOpenScreenInfo
{
public:
    virtual ~ITournamentOpenScreenInfo() = default;
    virtual std::string GetActiveOpenId() const = 0;
};

// A timer of the media clock's seconds: elapsed = now − start. A deadline is set by putting its
// start in the future, so its elapsed time turns non-negative when it is due.
struct SServiceTimer
{
    double start = 0.0;

    double Elapsed() const;
    void Restart();
    // Due `seconds` from now.
    void SetDeadline(double seconds);
};

// "<tournament id>:<round>:<match>:<map>": the same for both sides of a map.
std::string GetNotificationIdForMatch(const std::string& tournamentId, const SBracketPosition& position);

// The request to matchmake one bracket map; sets the tournament room up first.
CMatchmakingBlueprint BuildMatchBlueprint(const STournamentData& record, SBracketPosition position, bool flag,
                                          int32_t networkType, CPlayerProfileV1* profile,
                                          CGameSystemPointers* pointers);

// Text 234 with the opponent's name in place of its one "%s": the name is never read as a
// format, and a text with other conversions than one "%s" is shown with the name after it.
std::string FormatWithName(const std::string& text, const std::string& name);

// A tournament match announcement's text (233 to 236) in the current language; the English text
// when the language files do not number it, so the popup never shows an empty title.
std::string AnnouncementText(const CLoc* loc, uint32_t number);

// The game's one tournament service: keeps the player's regular and open tournament alive on
// this client (channel reads at the role's rate, the inbox, the open manager's polls, result
// events, the profile's ids), and hands the player's bracket maps to matchmaking and the lobby.
// Main thread only.
class CService : public CObserver<CreateTournamentResultEvent>,
                 public CObserver<JoinTournamentResultEvent>,
                 public CObserver<LeaveTournamentResultEvent>,
                 public CObserver<UpdateTournamentResultEvent>,
                 public CObserver<StartTournamentResultEvent>,
                 public CObserver<PresentForMapResultEvent>,
                 public CObserver<CPlayerStatsReceivedEvent>,
                 public CObserver<IsInTournamentEvent>,
                 public CObserver<MatchmakingEvents::CMatchReadyEvent>,
                 public CObserver<MatchmakingEvents::CFinishedMatchEvent>,
                 public CObserver<MatchmakingEvents::CMatchDoesNotExist>,
                 public CObserver<MatchmakingEvents::CInvalidMatchEvent>,
                 public CObserver<MatchmakingEvents::CMatchFullEvent>
{
public:
    enum ePriority : int32_t
    {
        PRIORITY_BACKGROUND = 0,
        PRIORITY_FOREGROUND = 1,
    };
    // A channel read that has not answered in this long no longer holds back the next.
    static constexpr float kReadAnswerDeadlineSeconds = 30.0f;

    // The hand-off of one bracket map: 1 told early, 2 told in the match window, 3 requested
    // from matchmaking, 4 matchmaking in game with it, 5 the lobby opened, 6 the map is decided.
    enum eHandOffStep
    {
        HANDOFF_NONE = 0,
        HANDOFF_TOLD_EARLY = 1,
        HANDOFF_TOLD = 2,
        HANDOFF_REQUESTED = 3,
        HANDOFF_IN_GAME = 4,
        HANDOFF_LOBBY_OPEN = 5,
        HANDOFF_DONE = 6
    };

    struct SPendingMatch
    {
        SBracketPosition position;
        bool presentMarked = false;
        bool presentSent = false;
        int32_t mapResetCount = 0;
        std::string matchID; // the relay match this client uses for the map
        int32_t handOffStep = HANDOFF_NONE;
    };

    // One tracked tournament.
    struct STournamentContext
    {
        STournamentContext();
        ~STournamentContext();
        STournamentContext(STournamentContext&&) noexcept;
        STournamentContext& operator=(STournamentContext&&) noexcept;

        // Replaces the three records with ones of the id, the open's ids in each.
        void SetId(const std::string& tournamentId, const std::string& openId, const std::string& seasonId);
        // Empty records, no pending match, the poll timer restarted.
        void Clear();

        STournamentPublicData publicData;
        STournamentData record;
        STournamentData historicRecord;
        SPendingMatch pending;
        ePriority priority = PRIORITY_BACKGROUND;
        SServiceTimer pollTimer;
        bool refresh = false;
        // A channel read was sent and has not answered; the next waits for it.
        bool readInFlight = false;
        // The lobby prepared for the ready match; the tournament screen opens it.
        std::unique_ptr<SLobbyScreenData> lobbyData;
    };

    struct SDebugData
    {
        std::string text;
        SBracketPosition position;
        bool presentMarked = false;
        bool presentSent = false;
        int32_t mapResetCount = 0;
        std::string matchID;
        int32_t handOffStep = 0;
        bool inGrace = false;
        bool screenShown = false;
        bool screenWatchOnly = false;
    };

    explicit CService(CGameSystemPointers* pointers);
    ~CService() override;
    CService(const CService&) = delete;
    CService& operator=(const CService&) = delete;

    // --- Per frame ---
    virtual void Process(const SGameTime& time);
    // The next inbox read min(seconds, the inbox interval) from now.
    void TriggerInboxCheck(float seconds);

    // --- Queries ---
    // (presence: bit 0 regular, bit 1 open; open timing 0 to 5).
    std::pair<int32_t, int32_t> GetWhichTournament() const;
    const STournamentData& GetCurrentTournamentData() const;
    const STournamentPublicData& GetCurrentTournamentPublicData() const;
    const STournamentData& GetCurrentTournamentHistoricData(const STournamentData& ignored) const;
    STournamentData GetTournamentHistoricData(const STournamentData& data) const;
    STournamentContext* GetTournamentContext(const std::string& id);
    bool HasPublicDataForTournament(const std::string& id) const;
    bool HasDataForTournament(const std::string& id) const;
    // The open context's answer, else the regular one's.
    bool HasPendingOrActiveMatch() const;
    bool HasPendingOrActiveMatch(const STournamentContext& ctx) const;
    // The open manager's poll interval in seconds for a start ms away; never below 1 s.
    float GetPollTime(uint64_t ms, bool listed, bool viewed) const;
    const SDebugData& GetDebugData() const { return m_debug; }
    const std::map<std::string, SPlayerStats>& GetPlayerStatsCache() const { return m_playerStats; }
    const std::vector<std::string>& GetPendingStatsRequests() const { return m_pendingStatsRequests; }

    // --- Changes by screens and start-up tasks ---
    void SetRegularTournamentPublicData(const STournamentPublicData& data);
    void SetOpenTournamentPublicData(const STournamentPublicData& data);
    void SetPriority(const std::string& id, ePriority priority);
    void LeaveActiveRegularTournament();
    void LeaveActiveOpenTournament();
    void ClearActiveRegularTournament(bool save);
    void ClearActiveOpenTournament(bool save);
    // Makes the open's next poll due after the delay (0: the next step).
    void TriggerOpenDataPoll(float delaySeconds);

    // --- Steps (public for the screens and tests that drive them) ---
    void ProcessTournamentContext(const SGameTime& time, STournamentContext& ctx);
    void ProcessUpdateTournament(STournamentContext& ctx);
    void HandleUpdateTournamentResult(UpdateTournamentResultEvent* event, STournamentContext& ctx);
    void UpdatePublicData(STournamentContext& ctx);
    void RequestMissingPlayerData(STournamentContext& ctx);
    void SendOpenLeaderboardUpdate(const STournamentData& record);
    void ProcessMatchmaking(const SGameTime& time, STournamentContext& ctx);
    void TryNotifyPlayerNextMatch(STournamentContext& ctx, const SBracketPosition& position,
                                  const std::string& notificationId, bool early);
    void NotifyPlayerOfMatch(const std::string& opponentId);
    static void SetupTournamentRoom(const STournamentData& record, CGameSystemPointers* pointers);

    // --- Events ---
    void HandleEvent(CreateTournamentResultEvent* event) override;
    void HandleEvent(JoinTournamentResultEvent* event) override;
    void HandleEvent(LeaveTournamentResultEvent* event) override;
    void HandleEvent(UpdateTournamentResultEvent* event) override;
    void HandleEvent(StartTournamentResultEvent* event) override;
    void HandleEvent(PresentForMapResultEvent* event) override;
    void HandleEvent(CPlayerStatsReceivedEvent* event) override;
    void HandleEvent(IsInTournamentEvent* event) override;
    void HandleEvent(MatchmakingEvents::CMatchReadyEvent* event) override;
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event) override;
    void HandleEvent(MatchmakingEvents::CMatchDoesNotExist* event) override;
    void HandleEvent(MatchmakingEvents::CInvalidMatchEvent* event) override;
    void HandleEvent(MatchmakingEvents::CMatchFullEvent* event) override;

    STournamentContext& GetRegularContext() { return m_Regular; }
    STournamentContext& GetOpenContext() { return m_Open; }
    const std::shared_ptr<TournamentSeason::CTournamentOpenManager>& GetOpenManager() const { return m_pOpenManager; }
    uint32_t GetLastOpenStageScore() const { return m_lastOpenStageScore; }

    CGameSystemPointers* m_pGamePointers = nullptr;

protected:
    // The screen of that name in the screen tree, or null.
    virtual CBaseScreen* FindScreen(const std::string& name) const;
    // Whether the main menu is up and showing its menu: only then are tournament pushes read.
    virtual bool IsMainMenuShowing() const;
    // Sends the open stage's score to its board.
    virtual void SubmitOpenStageScore(uint32_t score, const std::string& seasonId, const std::string& board);

private:
    CEventManager* Events() const;
    std::string UserId() const;
    CPlayerProfileV1* Profile() const;
    void SaveProfile(bool upload);
    int32_t Reachability() const;
    void SubscribeMatchmakingEvents();
    void ConsistencyChecks() const;
    void ProcessOpenManager();
    void ProcessInbox();
    void ProcessPushNotifications(STournamentContext& ctx);
    STournamentContext& ContextFor(const STournamentData& record);
    // Abandons a requested match that failed, so the next frames start again.
    void AbandonMatch();
    ITournamentScreenInfo* TournamentScreen() const;

    STournamentContext m_Regular;
    STournamentContext m_Open;
    STournamentContext* m_pMatchContext = nullptr; // never null
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> m_pOpenManager;
    std::map<std::string, bool> m_notifiedMatches;
    SServiceTimer m_presentRetryTimer;
    SServiceTimer m_serverTimeTimer;
    SServiceTimer m_openLeaderboardTimer;
    uint32_t m_lastOpenStageScore = 0;
    bool m_bOpenStandingsSent = false;
    CMatchmakingBlueprint m_MatchBlueprint;
    std::vector<std::string> m_pendingStatsRequests;
    std::map<std::string, SPlayerStats> m_playerStats;
    SServiceTimer m_inboxTimer;
    SServiceTimer m_openPollDeadline;
    SDebugData m_debug;
    // Push deliveries already acted on, so one delivered twice acts once.
    std::set<std::string> m_handledPushes;
    // Search answers that arrive after the service is gone do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
} // namespace Tournament
