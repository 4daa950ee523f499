#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Tournaments/SeasonData.h"
#include "Game/Objects/Tournaments/TournamentData.h"

class CEventManager;
class CGameSystemPointers;
class CPrizeDataList;
struct SPrizeInfo;

namespace Tournament
{
class JoinOpenResultEvent;
class LeaveOpenResultEvent;
class OpenProgressionUpdateEvent;
class ViewOpenResultEvent;
} // namespace Tournament

namespace TournamentSeason
{
class CSeasonsDataUpdatedEvent;
class CTournamentOpenManager;
} // namespace TournamentSeason

namespace Tournament
{
// Queued by an open manager when what it knows of its open changed: code 0 new data, 1 the state
// request failed with an error, 2 it failed without one.
class COpenManagerUpdatedEvent : public IEvent
{
public:
    COpenManagerUpdatedEvent(TournamentSeason::CTournamentOpenManager* manager_, int32_t code_)
        : manager(manager_), code(code_)
    {
    }

    TournamentSeason::CTournamentOpenManager* manager = nullptr;
    int32_t code = 0;
};
} // namespace Tournament

namespace TournamentSeason
{
// The service's answer to a view of an open: success is the service's "loaded"; the error text
// ("Code: %d\nType: %s\nReason: %s\nFix: %s") is empty without an error.
struct SViewOpenResult
{
    bool success = false;
    bool hasError = false;
    std::string errorText;
    Tournament::SOpenData open;
};

// The service's answer to leaving an open.
struct SLeaveOpenResult
{
    bool success = false;
    std::string currentState;
    bool hasError = false;
};

// The answer to a join request this manager sent: the request's tag, whether it worked and the
// service's error text.
struct SJoinOpenResult
{
    int32_t requestTag = 0;
    bool success = false;
    std::string errorText;
};

// One open tournament as the client follows it: its schedule entry and season, the entry price
// in force, the prize tiers, the state and player progression the service reports, and the refund
// of a failed join. It hears the answers of the open's view, join and leave requests, the
// progression reads and the rebuilt schedule on the pointer bag's event manager. Main thread only.
class CTournamentOpenManager : public CObserver<Tournament::ViewOpenResultEvent>,
                               public CObserver<Tournament::JoinOpenResultEvent>,
                               public CObserver<Tournament::LeaveOpenResultEvent>,
                               public CObserver<Tournament::OpenProgressionUpdateEvent>,
                               public CObserver<CSeasonsDataUpdatedEvent>
{
public:
    // Sends the view request of an open (open id, season id); its answer comes back through
    // HandleViewResult.
    using OpenInfoRequest = std::function<void(const std::string& openId, const std::string& seasonId)>;

    explicit CTournamentOpenManager(CGameSystemPointers* pointers);
    ~CTournamentOpenManager() override;
    CTournamentOpenManager(const CTournamentOpenManager&) = delete;
    CTournamentOpenManager& operator=(const CTournamentOpenManager&) = delete;

    // --- Set-up ---
    // Makes the open active; false, with no open active, when its season is not valid.
    bool SetActiveOpen(const std::string& openId);
    const COpenData& GetActiveOpen() const { return m_activeOpen; }
    const CSeasonData& GetActiveSeason() const { return m_activeSeason; }
    // How the open's state is asked for: the service's view request unless replaced; with an
    // empty one no view is requested.
    void SetOpenInfoRequest(OpenInfoRequest request) { m_requestOpenInfo = std::move(request); }
    // Asks again for the active open's state and the signed-in player's progression; logged and
    // nothing asked without the open's ids. A view still unanswered is not asked for twice, until
    // its answer deadline has passed.
    void Poll();
    // Asks for a player's progression channel unless the loaded state shows the player is not in.
    void RequestPlayerProgression(const std::string& playerId);

    // --- Entry bands and prizes of the active open ---
    // The latest-starting band whose open interval holds the time; all zero for none.
    CStagedEntry GetCurrentEntry(uint64_t time) const;
    // The first band to start after the time; all zero for none.
    CStagedEntry GetNextEntry(uint64_t time) const;
    // The first tier whose band value reaches bandTournament * 10 + bandRound; the tier count
    // when none does.
    int32_t GetPrizeTier(int32_t bandTournament, int32_t bandRound) const;
    std::string GetPrizeTierName(uint32_t tierIndex) const;
    // The prizes of the tier a finishing position falls in, from the prize list; none past the
    // last tier.
    std::vector<const SPrizeInfo*> GetPrizes(CPrizeDataList& prizes, int32_t bandTournament, int32_t bandRound) const;

    // --- The reported state ---
    const Tournament::SOpenData& GetOpenState() const { return m_openState; }
    bool IsOpenStateLoaded() const { return m_openStateLoaded; }
    // Tournament id to the players seen moving into or out of it.
    const std::map<std::string, std::set<std::string>>& GetProgression() const { return m_progression; }
    const std::string& GetThemeTexture() const { return m_themeTexture; }
    const std::string& GetThemeAssetsPath() const { return m_themeAssetsPath; }
    // One start time per reported stage: its first tournament's, 0 for a stage without any.
    std::vector<uint64_t> GetStageStartTimes() const;
    bool GetIncludesTournament(const std::string& tournamentId) const;
    // (stage, index in the stage) of the tournament, searched from the last; (-1, -1) for none.
    std::pair<int32_t, int32_t> GetTournamentPosition(const std::string& tournamentId) const;
    bool GetPlayerJoinedOpen(const std::string& playerId) const;
    // Stage to the index of the player's tournament in it, from the progression seen; the first
    // tournament found for a stage wins, one no longer reported adds -1 to -1.
    std::map<int32_t, int32_t> GetPlayerTournamentIndexHistory(const std::string& playerId) const;

    // --- Answers of the service ---
    // The open's state: taken only for this manager's open; queues COpenManagerUpdatedEvent.
    void HandleViewResult(const SViewOpenResult& result);
    // A successful leave takes the signed-in player out of the reported state.
    void HandleLeaveResult(const SLeaveOpenResult& result);
    void HandleEvent(Tournament::ViewOpenResultEvent* event, bool& handled) override;
    // Taken only when it answers one of this manager's tagged requests, at the server's time.
    void HandleEvent(Tournament::JoinOpenResultEvent* event, bool& handled) override;
    void HandleEvent(Tournament::LeaveOpenResultEvent* event, bool& handled) override;
    void HandleEvent(Tournament::OpenProgressionUpdateEvent* event, bool& handled) override;
    // The schedule was rebuilt: an active open whose entry or season changed is taken up anew.
    void HandleEvent(CSeasonsDataUpdatedEvent* event, bool& handled) override;

    // --- Joining ---
    // A tag for a join request about to be sent; only answers carrying it are this manager's.
    int32_t TagJoinRequest();
    // Takes the answer to a join: a failed one of this manager's requests refunds the band in
    // force, once; a successful one lists the signed-in player as pending. Answers to other
    // managers' requests, and repeats, change nothing; true when it was this manager's answer.
    bool HandleJoinResult(const SJoinOpenResult& result, uint64_t now);

    // How long a view may stay unanswered before a poll asks again.
    static constexpr double kViewAnswerDeadlineSeconds = 30.0;

private:
    CEventManager* EventManager() const;
    // Sends the view of the active open unless one is already waiting for its answer.
    void RequestOpenInfo();
    // The signed-in user's id and display name; false without a session in state 1 or 2.
    static bool SignedInUser(std::string& userId, std::string& displayName);

    CGameSystemPointers* m_pointers;
    COpenData m_activeOpen;
    CSeasonData m_activeSeason;
    Tournament::SOpenData m_openState;
    bool m_openStateLoaded = false;
    std::map<std::string, std::set<std::string>> m_progression;
    std::string m_themeTexture;
    std::string m_themeAssetsPath;
    OpenInfoRequest m_requestOpenInfo;
    // One view in flight: a short poll interval must never stack requests behind a slow answer.
    bool m_viewInFlight = false;
    double m_viewSentAtSeconds = 0.0;
    std::set<int32_t> m_pendingJoins;
};
} // namespace TournamentSeason
