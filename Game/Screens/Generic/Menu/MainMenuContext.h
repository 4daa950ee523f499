#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CBaseButton;
class CBasePositionableObject;
class CCompoundSprite;
class CFlashingButton;
class CGameSystemPointers;
class CMainMenuAreas;
class CMainMenuCloudButton;
class CMainMenuGifts;
class CMainMenuClouds;
class CMainMenuPopupQueue;
class CMainMenuScreen;
class CMainMenuSideButtons;
class CMainMenuSlide;
class CMainMenuStartup;
class CMainMenuUploadWaiter;
class CMainMenuVideoPrompt;
class CSpriteChangeButton;
class CVec2;
class C_WebPopupInterface;
class IBasePointers;
class IScreenData;
struct SMainMenuWidgets;
namespace TournamentSeason
{
class CSeasonData;
}

// The menu's states, compared by number by other screens.
enum EMainMenuState : int32_t
{
    eMM_UserSwitch = 0,
    eMM_FadeIn = 1,
    eMM_StartupTasks = 2,
    eMM_TitleIntro = 3,
    eMM_ShowMenu = 4,
    eMM_OpenSubMenu = 5,
    eMM_SubMenu = 6,
    eMM_Idle = 7,
    eMM_LeaveMenu = 8,
    eMM_LeaveSubMenu = 9,
    eMM_InScreen = 10,
    eMM_OpenPendingScreen = 11,
    eMM_ReturnToMenu = 12,
    eMM_ReturnToSubMenu = 13,
    eMM_ReturnToPendingSubMenu = 14,
};

// What the main menu's parts share, handed to each by reference: the engine's and the game's
// services, the menu's widgets, its state, the parts that other parts call, and the ways to open
// a screen over or under the menu. The menu owns it; a part changes the menu only through it and
// the menu's public contract. Main thread only.
class CMainMenuContext
{
public:
    // The services are read through the menu, which is handed them after it is made.
    CMainMenuContext(CMainMenuScreen& menu, CGameSystemPointers* pointers, SMainMenuWidgets& widgets);
    ~CMainMenuContext();
    CMainMenuContext(const CMainMenuContext&) = delete;
    CMainMenuContext& operator=(const CMainMenuContext&) = delete;

    // --- Opening screens ---
    // Loads the screen registered for the paradigm under the name as the menu's child, with the data.
    void OpenChildScreen(const std::string& name, IScreenData* data);
    // The same, handing over the pending data (freed once another area opens or the menu goes).
    void OpenChildScreenWithPendingData(const std::string& name);
    void OpenChildScreenAt(const std::string& name, float depth);
    // Loads the named screen under the menu's parent (popups) or as the menu's child, at the depth.
    void LoadOverMenu(const std::string& name, float depth);
    void OpenAlert(const std::string& title, const std::string& message);
    // Takes down the input block that the profile's upload after a login put up.
    void HideUploadWaiter();

    // --- Widgets ---
    // A button that reports to the menu, hung from the layer.
    CSpriteChangeButton* MakeSideButton(const std::string& name, const std::string& sheet, const std::string& frame,
                                        CBasePositionableObject* layer) const;
    // A looping "new" marker on a button, hidden until there is something to tell.
    CCompoundSprite* MakeNotificationMarker(CBasePositionableObject* parent, CVec2 at) const;

    // --- Queries ---
    const IBasePointers& Systems() const;
    bool TutorialPlayed() const;
    // The open tournaments' active season while it is valid; null otherwise.
    const TournamentSeason::CSeasonData* OpenSeason() const;

    // The menu, through its public contract: its states, the hit button and the data handed over.
    CMainMenuScreen& m_Screen;
    CGameSystemPointers* const m_pGamePointers;
    SMainMenuWidgets& m_Widgets;

    EMainMenuState m_eState = eMM_UserSwitch;
    bool m_bOpenedWithData = false;
    bool m_bSawChoseServerSave = false;
    bool m_bReportedIdle = false;
    float m_fFadeTimer = 0.0f;
    // The main button pressed in the idle menu, acted on once its click has played.
    CFlashingButton* m_pPressedButton = nullptr;
    // The data of the area last opened, kept while the menu lives.
    std::unique_ptr<IScreenData> m_pOpenedScreenData;
    // The change-log page and whether it went up with its blocking screen.
    std::unique_ptr<C_WebPopupInterface> m_pWebPopup;
    bool m_bWebPopupOpen = false;
    float m_fFrameSeconds = 0.0f; // the last frame's time, for the change-log page

    // The parts that other parts call.
    // The queued popups and the one up.
    std::unique_ptr<CMainMenuPopupQueue> m_pPopups;
    // The rewarded advert offered before a battle, and the answer.
    std::unique_ptr<CMainMenuVideoPrompt> m_pVideoPrompt;
    // The input block while the profile uploads after a login.
    std::unique_ptr<CMainMenuUploadWaiter> m_pUploadWaiter;
    // The user switch and the start-up task chain.
    std::unique_ptr<CMainMenuStartup> m_pStartup;
    // The clouds drifting behind the menu.
    std::unique_ptr<CMainMenuClouds> m_pClouds;
    // The slides of the menu and its main buttons.
    std::unique_ptr<CMainMenuSlide> m_pSlide;
    // The buttons along the edges.
    std::unique_ptr<CMainMenuSideButtons> m_pSideButtons;
    // The cloud save button at the bottom left.
    std::unique_ptr<CMainMenuCloudButton> m_pCloudButton;
    // The gift inbox, the starting medallions and the live event's gift.
    std::unique_ptr<CMainMenuGifts> m_pGifts;
    // The areas the hit button leaves for, one opener a name.
    std::unique_ptr<CMainMenuAreas> m_pAreas;
};
