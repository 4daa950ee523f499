#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentContainerScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CFont;
class CTournamentSubScreen;

struct STournamentScreenData;

namespace TournamentSeason
{
class CTournamentOpenManager;
struct STournamentScreenData;
} // namespace TournamentSeason

// The screen of one bracket tournament: a container that shows one page at a time (the create
// wizard without a tournament, the staging page while players gather, the live bracket once it
// runs) and owns what the pages share: the record and its public summary, the players' public
// statistics, the back and forward buttons, the tagline, the loading overlay, the polling of a
// tournament the service does not track, the result events, and leaving. Main thread only.
class CTournamentScreen : public CTournamentContainerScreen,
                          public CObserver<ScreenResizedEvent>,
                          public CObserver<Tournament::CreateTournamentResultEvent>,
                          public CObserver<Tournament::JoinTournamentResultEvent>,
                          public CObserver<Tournament::LeaveTournamentResultEvent>,
                          public CObserver<Tournament::UpdateTournamentResultEvent>,
                          public CObserver<Tournament::StartTournamentResultEvent>,
                          public CObserver<Tournament::ModifyTournamentResultEvent>,
                          public CObserver<CPlayerStatsReceivedEvent>,
                          public Tournament::ITournamentScreenInfo,
                          public CScreenDataReceiver<STournamentScreenData>
{
public:
    // The first poll of an untracked tournament comes this long after opening.
    static constexpr float kFirstPollSeconds = 20.0f;
    // Polls never come closer than this, whatever the screen data asks.
    static constexpr float kMinimumPollSeconds = 5.0f;
    // The first record must arrive within this; otherwise the screen goes back where it came from.
    static constexpr float kLoadingDeadlineSeconds = 30.0f;

    explicit CTournamentScreen(CGameSystemPointers* pointers);
    ~CTournamentScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    // The open's theme and the service's rules for an untracked tournament, then the container's frame.
    void Process(const SGameTime& time) override;

    // --- Pages ---
    // Creates the page of the name and loads it in the next frame; the current page is told to hide.
    void ShowSubScreen(const std::string& name, IScreenData* data);
    void SetForwardButton(const std::string& folder, const std::string& file, const std::string& caption);
    // The bracket's pages never force the forward button's hide.
    void HideForwardButton(bool immediate, bool /*unused*/)
    {
        CTournamentContainerScreen::HideForwardButton(immediate, false);
    }
    // Restarts the poll timer and reads the tournament's channel.
    void TriggerUpdate();
    void UpdateVisualisation() { RequestMissingPlayerData(); }
    // Asks for the public statistics of the players not yet known.
    void RequestMissingPlayerData();

    // --- Leaving, forfeiting and the open prize ---
    void ShowLeaveConfirmation(bool live);
    void LeaveTournament();
    void GrantOpenPrize(int32_t bandTournament, int32_t bandRound);
    // True the first time a loss or badge ("loss", "badge") of the tournament is booked; the mark
    // is saved with the profile, so a second quit or a result read again books nothing.
    bool BookTournamentOutcome(const std::string& kind);

    // --- Queries for the pages ---
    Tournament::STournamentData& GetTournament() { return m_Tournament; }
    const Tournament::STournamentPublicData& GetPublicData() const { return m_PublicData; }
    const std::map<std::string, SPlayerStats>& GetPlayerStats() const { return m_PlayerStats; }
    const std::set<std::string>& GetPendingStatsRequests() const { return m_PendingStats; }
    const std::shared_ptr<TournamentSeason::CTournamentOpenManager>& GetOpenManager() const { return m_pOpenManager; }
    void SetReturnScreen(const std::string& name) { m_sReturnScreen = name; }
    const std::string& GetSavedReturnScreen() const { return m_sSavedReturnScreen; }
    CTournamentSubScreen* GetCurrentSubScreen() const { return m_Pages.current; }
    bool IsLoadingShown() const;

    // --- Flags the pages read and set ---
    bool m_bRequestInProgress = false;
    bool m_bLobbyHandover = false;
    bool m_bSpectating = false;
    bool m_bJoined = false;
    bool m_bFromOpenScreen = false;
    bool m_bFromLumo = false;

    // --- What the tournament service reads ---
    std::string GetShownTournamentId() const override { return m_PublicData.id; }
    bool IsWatchOnly() const override { return m_bSpectating; }

    // --- Events ---
    void HandleEvent(ScreenResizedEvent* event) override;
    void HandleEvent(Tournament::CreateTournamentResultEvent* event) override;
    void HandleEvent(Tournament::JoinTournamentResultEvent* event) override;
    void HandleEvent(Tournament::LeaveTournamentResultEvent* event) override;
    void HandleEvent(Tournament::UpdateTournamentResultEvent* event) override;
    void HandleEvent(Tournament::StartTournamentResultEvent* event) override;
    void HandleEvent(Tournament::ModifyTournamentResultEvent* event) override;
    void HandleEvent(CPlayerStatsReceivedEvent* event) override;

    // The signed-in player's id ("" without a session).
    static std::string LocalUserId();

private:
    void BuildLayout();
    void HandleButton(CBaseButton* button) override;
    bool ProcessShown(float dt) override;
    IScreenData* NewPageData() override;
    void SwitchToAppropriateSubScreen();
    ITournamentPage* ShownPage() const override;
    bool IsRequestRunning() const override { return m_bRequestInProgress; }
    bool IsRulePopupOpen() override { return GetScreenRecursive("TournamentRuleInfoPopup") != nullptr; }
    bool CameFromReplays() const override { return m_bFromLumo; }
    bool LeaveToOwnReturnScreen() override;
    IScreenData* NewSubMenuReturnData() const override;
    void OpenCancelledAlert();
    // The yes of an open stage's quit: a loss, then a forfeit, or the band's prize and a leave.
    void QuitOpenStage();
    void OpenAlert(uint32_t title, uint32_t message, IButtonDelegate* delegate, const std::string& suffix);
    void SendResultAnalytics(const std::string& name, bool success, const Tournament::STournamentData& record) const;
    void ForgetTournamentAfterLeftOut();
    void SaveProfile();
    eREACH_Availability Reachability() const;
    Tournament::CService* Service() const;

    // Nodes.
    CBasePositionableObject* m_pLoadingOverlay = nullptr;
    std::shared_ptr<CFont> m_pCaptionFont;
    std::shared_ptr<CFont> m_pTaglineFont;

    STournamentPages<CTournamentSubScreen> m_Pages;

    std::string m_sSavedReturnScreen;

    Tournament::STournamentData m_Tournament;
    Tournament::STournamentPublicData m_PublicData;
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> m_pOpenManager;

    std::map<std::string, SPlayerStats> m_PlayerStats;
    std::set<std::string> m_PendingStats;

    float m_fPollInterval = 20.0f;
    float m_fPollTimer = kFirstPollSeconds;
    // A poll's read is answered before the next one is sent.
    bool m_bPollInFlight = false;
    // Seconds the first record has been awaited; negative once it arrived or none was asked for.
    float m_fLoadingWait = -1.0f;
    bool m_bPageSwitchPending = false;
    bool m_bOpenThemePending = false;
};
