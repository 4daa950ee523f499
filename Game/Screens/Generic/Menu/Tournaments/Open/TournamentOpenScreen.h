#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentContainerScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CFont;
class CTextObject;
class CTournamentOpenSubScreen_Base;

struct STournamentOpenScreenData;

namespace TournamentSeason
{
class CTournamentSeasonData;
struct STournamentOpenScreenData;
} // namespace TournamentSeason

// The screen of the seasonal open: a container that shows its staging page while the open takes
// entries and its live page once stage play begins, chosen from the shared open manager, and owns
// what the pages share: the back and forward buttons, the tagline, the loading panel and leaving.
// Main thread only.
class CTournamentOpenScreen : public CTournamentContainerScreen,
                              public CObserver<ScreenResizedEvent>,
                              public CObserver<Tournament::JoinTournamentResultEvent>,
                              public CObserver<CPlayerStatsReceivedEvent>,
                              public CObserver<Tournament::COpenManagerUpdatedEvent>,
                              public CScreenDataReceiver<STournamentOpenScreenData>
{
public:
    explicit CTournamentOpenScreen(CGameSystemPointers* pointers);
    ~CTournamentOpenScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;

    // --- Pages ---
    void SwitchToAppropriateSubScreen();
    void ShowSubScreen(const std::string& name, IScreenData* data);

    // --- What the pages use ---
    void SetForwardButton(const std::string& folder, const std::string& file, const std::string& label,
                          const std::string& subLabel);
    void ShowLeaveConfirmation(bool variant);
    // Asks the tournament service to poll the open now.
    void TriggerUpdate();
    void UpdateVisualisation() {}

    // --- Events ---
    void HandleEvent(ScreenResizedEvent* event) override;
    void HandleEvent(Tournament::JoinTournamentResultEvent* event) override;
    void HandleEvent(CPlayerStatsReceivedEvent* event) override;
    void HandleEvent(Tournament::COpenManagerUpdatedEvent* event) override;

    // --- Queries ---
    const std::shared_ptr<TournamentSeason::CTournamentOpenManager>& GetManager() const { return m_pManager; }
    CTournamentOpenSubScreen_Base* GetCurrentPage() const { return m_Pages.current; }
    CTournamentOpenSubScreen_Base* GetPendingPage() const { return m_Pages.queued.get(); }
    CTournamentOpenSubScreen_Base* GetHidingPage() const { return m_Pages.hiding; }
    CTextObject* GetForwardSubLabel() const { return m_pForwardSubLabel; }
    // No page yet and the open's state still awaited: the loading panel and BACK are shown.
    bool IsWaitingForOpenState() const;
    const std::map<std::string, SPlayerStats>& GetPlayerStats() const { return m_PlayerStats; }
    bool m_bBusy = false;

private:
    void BuildLayout();
    void HandleButton(CBaseButton* button) override;
    // Once in, the page for the open's state, when it is known.
    void IntroEnded() override;
    bool ProcessShown(float dt) override;
    IScreenData* NewPageData() override;
    ITournamentPage* ShownPage() const override;
    bool IsRequestRunning() const override { return m_bBusy; }
    bool IsRulePopupOpen() override { return GetScreen("TournamentRuleInfoPopup") != nullptr; }
    bool CameFromReplays() const override { return m_bFromReplays; }
    void ReturnScreenOpened() override;
    // Counts the wait for the open's state, with BACK shown, and gives up after its deadline.
    void WaitForOpenState(float dt);
    // Tells the player the open could not be loaded.
    void ShowLoadFailure();
    // Loads a popup over the menu area, above this screen.
    void LoadPopup(const char* name, IScreenData* data);

    TournamentSeason::CTournamentSeasonData* m_pSeasonData = nullptr;
    CTextObject* m_pForwardSubLabel = nullptr;
    CBasePositionableObject* m_pLoadingPanel = nullptr;
    std::shared_ptr<CFont> m_pLabelFont;

    STournamentPages<CTournamentOpenSubScreen_Base> m_Pages;

    std::shared_ptr<TournamentSeason::CTournamentOpenManager> m_pManager;
    bool m_bFromReplays = false;
    float m_fStateWaitSeconds = 0.0f; // running time without a page
    bool m_bLoadFailed = false;
    std::map<std::string, SPlayerStats> m_PlayerStats;
    std::vector<std::string> m_AwaitedStats;
};
