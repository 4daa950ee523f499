#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentPage.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CNineSlice;
class CTextureManager;
class CTournamentOpenScreen;
class CTransitionHelper;
class CTransitions;

namespace TournamentSeason
{
class CTournamentSeasonData;
}

// What the open tournament screen hands a page: itself and the shared open manager.
struct STournamentOpenSubScreenData : public IScreenData
{
    STournamentOpenSubScreenData(CTournamentOpenScreen* owner_,
                                 std::shared_ptr<TournamentSeason::CTournamentOpenManager> manager_,
                                 bool hideAnimated_ = true)
        : owner(owner_), manager(std::move(manager_)), hideAnimated(hideAnimated_)
    {
    }

    CTournamentOpenScreen* owner = nullptr;
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> manager;
    bool hideAnimated = true;
};

// The base of the open tournament screen's two pages (staging and live): the owner and the shared
// manager, the page state the owner reads, a tween sequencer with a show and a hide group, the
// manager's updates filtered to its own manager, the page's nodes with the themed panel sliding in
// and out, and a flashed button acting once its flash is over. Main thread only.
class CTournamentOpenSubScreen_Base : public CQuibsBaseScreen,
                                      public ITournamentPage,
                                      public CObserver<Tournament::COpenManagerUpdatedEvent>,
                                      public CScreenDataReceiver<STournamentOpenSubScreenData>
{
public:
    enum ePageState : int32_t
    {
        PAGE_CONSTRUCTED = 0,
        PAGE_WAITING = 1,
        PAGE_SHOWING = 2,
        PAGE_HIDING = 3,
        PAGE_READY = 4
    };

    ~CTournamentOpenSubScreen_Base() override;

    // Takes the owner and the manager; "Bad screen data" without them.
    void Init(IScreenData* data) override;
    // The base screen's uninit; the page's nodes go and the page forgets its own (ForgetNodes).
    void Uninit() override;
    // Shown with the owner's BACK button.
    void Show() override;
    // The base screen's frame, the nodes, the page state's step and the page's own (ProcessPage),
    // then a flashed button.
    void Process(const SGameTime& time) override;
    // The owner handles BACK for its pages.
    bool HandleBackButton() override { return true; }
    void Draw() override;
    // A click; a flashing button acts once its flash is over, through HandleButton.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // What a pressed (and flashed) button does.
    virtual void HandleButton(CBaseButton* button) = 0;

    // --- Driven by the owner ---
    bool HandleBack() override { return false; }
    void HandleNext() override {}
    void HideSubScreen(bool animated) override;
    bool SubScreenHidden() override;
    bool ReadyForInput() override { return m_ePageState == PAGE_READY; }
    virtual void ResizeResponse() {}
    virtual std::vector<std::string> GetBackBlockingSubScreens() { return {}; }
    virtual void OpenDataUpdated() = 0;
    virtual void InitVisualisation() { m_bVisualisationBuilt = true; }
    virtual void UpdateVisualisation();

    // Only successful updates of this page's own manager reach OpenDataUpdated.
    void HandleEvent(Tournament::COpenManagerUpdatedEvent* event) override;

    // The themed panel of the manager's theme sheet; the caller owns and parents it.
    CNineSlice* CreateBackgroundNineSlice(CTextureManager* textures) const;

    ePageState GetPageState() const { return m_ePageState; }
    CTournamentOpenScreen* GetOwner() const { return m_pOwner; }
    const std::shared_ptr<TournamentSeason::CTournamentOpenManager>& GetManager() const { return m_pManager; }
    bool IsVisualisationBuilt() const { return m_bVisualisationBuilt; }
    int GetShowGroup() const { return m_iShowGroup; }
    int GetHideGroup() const { return m_iHideGroup; }
    CTransitionHelper* GetSequencer() const { return m_pSequencer.get(); }
    CBasePositionableObject* GetRoot() const { return m_pRoot.get(); }
    CBasePositionableObject* GetPanel() const { return m_pPanel; }

protected:
    // `pressResetsInput`: a press drops the touches and presses still held.
    CTournamentOpenSubScreen_Base(const std::string& name, CGameSystemPointers* pointers, bool pressResetsInput);

    // The page's own step in a frame: `before` is the page state the frame began in, and `showing`
    // is true on the frame the page began showing.
    virtual void ProcessPage(ePageState before, bool showing) = 0;
    // Forgets the page's own nodes once the root's are gone (and frees those it holds outside it).
    virtual void ForgetNodes() = 0;
    // The theme's sprite sheet and its layout folder ("" and "UI/" without a manager).
    std::string ThemeSheet() const;
    std::string ThemeLayoutFolder() const;
    // The themed panel, 470 by 256, on the root and off the screen's left until the show; answers
    // its background.
    CNineSlice* AddThemedPanel();
    // The panel comes in from the right with the show group and leaves to the left with the hide.
    void AddPanelSlides();
    // The page waits for the open's state, and asks the owner for it.
    void AwaitOpenState();
    // Hands a flashed button to HandleButton once its flash is over.
    void ActOnFlashedButton();
    // The panel's height on the screen: the middle of the room above the bottom buttons.
    static float PanelY();

    // The page life cycle shared by both pages: the tweens, then the state's step. Answers true
    // on the frame the page entered its showing state (the page then builds its content).
    bool ProcessPageState(const SGameTime& time);

    TournamentSeason::CTournamentSeasonData* m_pSeasonData = nullptr;
    CTournamentOpenScreen* m_pOwner = nullptr;
    ePageState m_ePageState = PAGE_CONSTRUCTED;
    ePageState m_eStateAfterShowing = PAGE_CONSTRUCTED;
    bool m_bVisualisationBuilt = false;
    std::unique_ptr<CTransitions> m_pTweens;
    std::unique_ptr<CTransitionHelper> m_pSequencer;
    int m_iShowGroup = 10000;
    int m_iHideGroup = 10000;
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> m_pManager;
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CBasePositionableObject* m_pPanel = nullptr;
    CBaseButton* m_pPressedButton = nullptr;

private:
    const bool m_bPressResetsInput;
};
