#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Game/Events/MarkOnlineCompleteEvent.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Objects/Profile/GuildJoinInfo.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Tasks/CompoundTask.h"

class CGameSystemPointers;
class CProfanityFilterConfig;
namespace Tournament
{
struct STournamentPublicData;
}

namespace NGuild
{
class CSyncLocalGuildState;
} // namespace NGuild
struct BRError;

// The start-up chain of the main menu: fourteen tasks in a fixed order, each finishing at once
// when it has nothing to do. Online callbacks carry a weak token of their task, so a chain
// released early (the menu was left) never hears them.
std::shared_ptr<CompoundTask> make_main_menu_vital_tasks(CGameSystemPointers& pointers);

// Timing of the start-up tasks; settings so that tests can shorten them.
struct SVitalTaskSettings
{
    // Seconds a task may hold the chain before the menu shows the retry road.
    static inline float fTaskDeadline = 45.0f;
    // Seconds of failed online checks after which signing in gives up.
    static inline float fSignInGiveUp = 15.0f;
    // Seconds between online checks.
    static inline float fSignInRetry = 3.0f;
    // First pause before a failed wallet fetch is repeated; it doubles up to the cap.
    static inline float fBankRetry = 1.0f;
    static inline float fBankRetryCap = 8.0f;
    static void ResetToDefaults();
};

namespace vital_tasks
{
// Sends the status line under the menu's spinner.
void ShowStatus(CGameSystemPointers* pointers, const std::string& text);

// Waits for the server settings while the network is reachable, then starts analytics. Without a
// network or a services address it says "Internet Connection Required" and holds the chain.
class SkuDownloaded : public TaskBase
{
public:
    explicit SkuDownloaded(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override;
    // Offline, the task holds the chain with its own words until the network comes back: running
    // the chain again would only hide them.
    bool HasStopped() const override { return !m_bDownloadShown; }
    // Whether a services address is configured at all.
    static bool HasServicesAddress();

private:
    CGameSystemPointers* m_pPointers;
    bool m_bDownloadShown = true;
};

// The server's version gate: "minimum" application version and out-of-date "revision".
class ValidGameVersion : public TaskBase
{
public:
    // This build's revision: a server revision at or above it is out of date.
    static constexpr int32_t kBuildRevision = 11626;

    explicit ValidGameVersion(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override { return m_bValid; }
    bool HasStopped() const override { return !m_bValid; }

private:
    CGameSystemPointers* m_pPointers;
    bool m_bValid = false;
};

// Makes sure a signed-in account is online on this device only, then uploads the profile.
class DeviceSignIn : public TaskBase,
                     public CObserver<ProfileUploadCompleted>,
                     public CObserver<CMarkOnlineCompleteEvent>
{
public:
    explicit DeviceSignIn(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override;
    bool HasStopped() const override { return m_bGaveUp; }

    void CheckOnline();
    void OnOnlineCheckFinished(const BRError* error, const BRResponseUserOnlineCheck& response);
    void HandleEvent(CMarkOnlineCompleteEvent* event, bool& handled) override;
    void HandleEvent(ProfileUploadCompleted* event, bool& handled) override;

private:
    // The already-online screen, once: while the check cannot be made or another session holds the account.
    void ShowAlreadyOnline(const char* reason);

    CGameSystemPointers* m_pPointers;
    std::shared_ptr<int> m_pToken = std::make_shared<int>(0);
    std::time_t m_tStart = 0;
    bool m_bDone = true;
    float m_fCheckDelay = 0.0f;
    bool m_bPolling = false;
    bool m_bGaveUp = false;
};

// Passes the account's age to the profile and analytics.
class UpdateDoNotTrack : public TaskBase
{
public:
    explicit UpdateDoNotTrack(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override { return m_bDone; }

private:
    CGameSystemPointers* m_pPointers;
    bool m_bDone = false;
};

// Installs the profanity word list: the downloaded one, or the built-in one on any failure.
class CFetchProfanityFilterConfigTask : public TaskBase
{
public:
    explicit CFetchProfanityFilterConfigTask(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override { return m_bDone; }

    void ProfanityConfigDownloaded(bool success, const std::string& folder, const std::string& fileName,
                                   const BRError* error);
    void Fallback();
    // Reads a downloaded word list; every key is optional. Null when the text is not a JSON object
    // or a value is of the wrong kind.
    static std::unique_ptr<CProfanityFilterConfig> ReadConfig(const std::string& text);

private:
    void Install(std::unique_ptr<CProfanityFilterConfig> config);

    CGameSystemPointers* m_pPointers;
    std::shared_ptr<int> m_pToken = std::make_shared<int>(0);
    bool m_bDone = false;
};

// Waits until the current weekly board is known.
class CheckForLeaderboardData : public TaskBase
{
public:
    explicit CheckForLeaderboardData(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override;

private:
    CGameSystemPointers* m_pPointers;
    float m_fServerTimeDelay = 0.0f;
};

// Repairs the profile's badge lists, one repair a run.
class ProcessLegacyBadges : public TaskBase
{
public:
    explicit ProcessLegacyBadges(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override;

private:
    CGameSystemPointers* m_pPointers;
};

// Synchronises the player's clan state with the service, then tells the player about a
// membership that ended from the other side or an application that was accepted, and starts (or
// drops) the clan chat. At most one alert a run.
class FetchAndProcessGuildData : public TaskBase
{
public:
    explicit FetchAndProcessGuildData(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override;

private:
    // Opens an alert whose message names the clan (masked) in place of %s.
    void ShowAlert(const std::string& title, const std::string& message, const std::string& clanName) const;
    void ReloadChat(const std::string& clanID) const;

    CGameSystemPointers* m_pPointers;
    std::shared_ptr<NGuild::CSyncLocalGuildState> m_pSync;
    std::string m_sUserID;
    SGuildJoinInfo m_LastJoin;
    bool m_bDone = false;
};

// Looks for an account that the platform user already owns while none is signed in.
class SearchForExistingUser : public TaskBase, public CObserver<CPlayerStatsReceivedEvent>
{
public:
    explicit SearchForExistingUser(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override { return !m_bBusy; }

    void OnSearchComplete(const BRError* error, const BRResponseUserSearch& response);
    void FetchPlayerStats(const std::string& key, const BRResponseUser& user);
    void HandleEvent(CPlayerStatsReceivedEvent* event, bool& handled) override;

private:
    CGameSystemPointers* m_pPointers;
    std::shared_ptr<int> m_pToken = std::make_shared<int>(0);
    std::map<std::string, BRResponseUser> m_Users;
    bool m_bBusy = false;
};

// Fetches the bank wallet amounts, repeating a failed fetch with growing pauses.
class BankCheck : public TaskBase
{
public:
    explicit BankCheck(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override;

private:
    CGameSystemPointers* m_pPointers;
    bool m_bDone = false;
    float m_fRetryIn = 0.0f;
    float m_fRetryPause = 0.0f;
};

// Sets up the ad providers; this platform never needs a tracking permission.
class AdTrackingRequest : public TaskBase
{
public:
    explicit AdTrackingRequest(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override;

private:
    CGameSystemPointers* m_pPointers;
    bool m_bDone = false;
};

// Reads the signed-in player's tournament inbox, so that a tournament joined before a restart is
// found again; the tournament service acts on the answer.
class ExistingTournamentCheck : public TaskBase, public CObserver<Tournament::IsInTournamentEvent>
{
public:
    explicit ExistingTournamentCheck(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override { return m_bDone; }
    void HandleEvent(Tournament::IsInTournamentEvent* event, bool& handled) override;

private:
    CGameSystemPointers* m_pPointers;
    bool m_bDone = false;
};

// Looks the profile's active regular and open tournaments up and checks them against this
// client's versions: a tournament this client cannot play is left, with an alert saying why.
class TournamentCheck : public TaskBase
{
public:
    explicit TournamentCheck(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override { return m_bRegularDone && m_bOpenDone; }
    // The answer of one look-up; null when the tournament was not found.
    void OnAnswer(std::shared_ptr<Tournament::STournamentPublicData> found, bool open);

private:
    CGameSystemPointers* m_pPointers;
    bool m_bRegularDone = false;
    bool m_bOpenDone = false;
    std::shared_ptr<int> m_pToken = std::make_shared<int>(0);
};

// Reports to analytics where local save files lie: how many other accounts' folders hold a
// profile, never their ids.
class ProfileCheck : public TaskBase
{
public:
    explicit ProfileCheck(CGameSystemPointers& pointers);
    void Start() override;
    bool Update() override { return m_bDone; }

private:
    CGameSystemPointers* m_pPointers;
    bool m_bDone = false;
};
} // namespace vital_tasks
