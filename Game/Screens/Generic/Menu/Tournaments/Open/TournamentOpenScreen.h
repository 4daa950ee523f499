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

class CAnchoredObject;
class CBaseButton;
class CBasePositionableObject;
class CFlashingButton;
class CFont;
class CSprite;
class CTextObject;
class CTournamentOpenSubScreen_Base;
class CTransitionHelper;
class CTransitions;
struct SSpriteInfo;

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
    enum eState : int32_t
    {
        STATE_INTRO = 0,
        STATE_CLOSING = 1,
        STATE_RUNNING = 2
    };

    explicit CTournamentOpenScreen(CGameSystemPointers* pointers);
    ~CTournamentOpenScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void StartIntro() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Pages ---
    void SwitchToAppropriateSubScreen();
    void ShowSubScreen(const std::string& name, IScreenData* data);
    void LoadPendingSubScreen();

    // --- What the pages use ---
    void SetForwardButton(const std::string& folder, const std::string& file, const std::string& label,
                          const std::string& subLabel);
    void ShowForwardButton(bool instant, bool force);
    void HideForwardButton(bool instant, bool force);
    void ShowBackButton(bool instant, bool force);
    void HideBackButton(bool instant, bool force, float delay);
    void SetTaglineText(const std::string& text);
    void SetTaglineIcon(const SSpriteInfo* icon);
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
    CTournamentOpenSubScreen_Base* GetCurrentPage() const { return m_pCurrentPage; }
    CTournamentOpenSubScreen_Base* GetPendingPage() const { return m_pPendingPage.get(); }
    CTournamentOpenSubScreen_Base* GetHidingPage() const { return m_pHidingPage; }
    eState GetScreenState() const { return m_eState; }
    CFlashingButton* GetBackButton() const { return m_pBackButton; }
    CFlashingButton* GetForwardButton() const { return m_pForwardButton; }
    CTextObject* GetForwardLabel() const { return m_pForwardLabel; }
    CTextObject* GetForwardSubLabel() const { return m_pForwardSubLabel; }
    const std::string& GetForwardLayout() const { return m_sForwardLayout; }
    CTextObject* GetTagline() const { return m_pTagline; }
    float GetBackCountdown() const { return m_fBackCountdown; }
    bool IsBackShowRunning() const;
    // No page yet and the open's state still awaited: the loading panel and BACK are shown.
    bool IsWaitingForOpenState() const;
    const std::map<std::string, SPlayerStats>& GetPlayerStats() const { return m_PlayerStats; }
    bool m_bBusy = false;

private:
    void BuildLayout();
    void HandleButton(CBaseButton* button);
    bool TakesBackPress() override;
    bool PageHandlesBack() override;
    void HideCurrentPage() override;
    void StartSlideOut() override;
    bool CameFromReplays() const override { return m_bFromReplays; }
    void ReturnScreenOpened() override;
    // Counts the wait for the open's state, with BACK shown, and gives up after its deadline.
    void WaitForOpenState(float dt);
    // Tells the player the open could not be loaded.
    void ShowLoadFailure();
    // Loads a popup over the menu area, above this screen.
    void LoadPopup(const char* name, IScreenData* data);

    TournamentSeason::CTournamentSeasonData* m_pSeasonData = nullptr;
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CAnchoredObject* m_pBackAnchor = nullptr;
    CFlashingButton* m_pBackButton = nullptr;
    CAnchoredObject* m_pForwardAnchor = nullptr;
    CFlashingButton* m_pForwardButton = nullptr;
    CTextObject* m_pForwardLabel = nullptr;
    CTextObject* m_pForwardSubLabel = nullptr;
    std::string m_sForwardLayout;
    CBasePositionableObject* m_pLoadingPanel = nullptr;
    CBasePositionableObject* m_pTaglineSlider = nullptr;
    CTextObject* m_pTagline = nullptr;
    CSprite* m_pTaglineIcon = nullptr;
    std::shared_ptr<CFont> m_pLabelFont;

    eState m_eState = STATE_INTRO;
    eState m_eStateAfterIntro = STATE_RUNNING;

    CTournamentOpenSubScreen_Base* m_pCurrentPage = nullptr;
    CTournamentOpenSubScreen_Base* m_pHidingPage = nullptr;
    std::unique_ptr<CTournamentOpenSubScreen_Base> m_pPendingPage; // until loaded
    std::unique_ptr<IScreenData> m_pPendingData;

    std::unique_ptr<CTransitions> m_pTweens;
    std::unique_ptr<CTransitionHelper> m_pSequencer;
    int m_iIntroGroup = 10000;
    int m_iOutroGroup = 10000;
    int m_iForwardShowGroup = 10000;
    int m_iForwardHideGroup = 10000;
    int m_iBackShowGroup = 10000;
    int m_iBackHideGroup = 10000;
    bool m_bOutroStarted = false;

    std::string m_sLastButton;
    CBaseButton* m_pDeferredButton = nullptr;
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> m_pManager;
    bool m_bFromReplays = false;
    float m_fBackDelay = -1.0f;
    float m_fBackCountdown = 0.0f;
    float m_fStateWaitSeconds = 0.0f; // running time without a page
    bool m_bLoadFailed = false;
    std::map<std::string, SPlayerStats> m_PlayerStats;
    std::vector<std::string> m_AwaitedStats;
};
