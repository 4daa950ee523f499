#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentPage.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CAnchoredObject;
class CBaseButton;
class CBasePositionableObject;
class CBaseScreen;
class CFlashingButton;
class CFont;
class CSprite;
class CTextObject;
class CTransitionHelper;
class CTransitions;
class CGameSystemPointers;
class IScreenData;
struct SCompoundSprite;
struct SSpriteInfo;

// A container's pages: one queued to load with its data, one shown, one still hiding.
template <class TPage> struct STournamentPages
{
    TPage* current = nullptr;
    TPage* hiding = nullptr;
    std::unique_ptr<TPage> queued; // until loaded
    std::unique_ptr<IScreenData> queuedData;
};

// The base of the two tournament containers (the bracket screen and the open's screen): what they
// share around their pages. The back and forward buttons sliding in from the sides, the tagline
// dropping from the top, the slide in and out, a flashed button acting once its flash is over, and
// the road out: BACK goes to the page first, then leaves; leaving picks the return screen, slides
// out and, once out, opens the return screen and unloads the container. Main thread only.
class CTournamentContainerScreen : public CQuibsBaseScreen, public CMainMenuSubScreen
{
public:
    enum eState : int32_t
    {
        STATE_OPENING = 0,
        STATE_CLOSING = 1,
        STATE_SHOWN = 2
    };

    ~CTournamentContainerScreen() override;

    // --- Screen ---
    bool HandleBackButton() override;
    // The base screen's show, the title hidden and a first frame processed, then the intro.
    void Show() override;
    // The nodes and tweens, the state's step, then the back button's delay and a flashed button.
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    // A click; a flashing button acts once its flash is over, and a second press meanwhile is dropped.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // The base screen's uninit, the nodes and tweens released, the currency overlays back.
    void Uninit() override;

    // --- Leaving ---
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void CloseToMenu() override;
    void Close() override;
    // Leaves towards the return screen; always true.
    bool HandleLeaveScreen();

    // --- The side buttons and the tagline, driven by the pages ---
    void ShowForwardButton(bool instant, bool force);
    void HideForwardButton(bool instant, bool force);
    void ShowBackButton(bool instant, bool force);
    // Hides BACK; a delay of 0 or more brings it back after that many seconds.
    void HideBackButton(bool instant, bool unused, float delay);
    void SetTaglineText(const std::string& text);
    // The icon left of the tagline, the pair centred on the top; null takes the icon away.
    void SetTaglineIcon(const SSpriteInfo* icon);

    // --- Queries ---
    const std::string& GetReturnScreen() const { return m_sReturnScreen; }
    eState GetScreenState() const { return m_eState; }
    CFlashingButton* GetBackButton() const { return m_pBackButton; }
    CFlashingButton* GetForwardButton() const { return m_pForwardButton; }
    CTextObject* GetForwardLabel() const { return m_pForwardLabel; }
    CTextObject* GetTagline() const { return m_pTagline; }
    CSprite* GetTaglineIcon() const { return m_pTaglineIcon; }
    // Seconds until BACK slides in after its delay; 0 when none is counting.
    float GetBackCountdown() const { return m_fBackCountdown; }

protected:
    // `sizeShare` is the share of a node's size that places the side buttons and the tagline's
    // icon: the bracket screen counts whole sizes, the open's screen half sizes.
    CTournamentContainerScreen(const std::string& name, CGameSystemPointers* pointers, float sizeShare);

    // The page shown now; null while none is.
    virtual ITournamentPage* ShownPage() const = 0;
    // Whether a request of the container's runs; BACK and FORWARD wait for its answer.
    virtual bool IsRequestRunning() const = 0;
    // Whether a rule popup is open over the container; BACK waits for it to close.
    virtual bool IsRulePopupOpen() = 0;
    // Whether the container was reached from the replays (the browser then opens view-only).
    virtual bool CameFromReplays() const = 0;
    // A return screen the container opens its own way; true when it did.
    virtual bool LeaveToOwnReturnScreen() { return false; }
    // The data a sub-menu return screen gets.
    virtual IScreenData* NewSubMenuReturnData() const { return nullptr; }
    // Called once the return screen (other than the main menu) was opened.
    virtual void ReturnScreenOpened() {}
    // What a button other than BACK and FORWARD does once pressed (and flashed).
    virtual void HandleButton(CBaseButton* button) = 0;
    // Called once the slide in is over.
    virtual void IntroEnded() {}
    // The shown container's step in a frame; false when the frame ends there (the screen is leaving).
    virtual bool ProcessShown(float dt) = 0;
    // The data a queued page gets when it was queued without any.
    virtual IScreenData* NewPageData() = 0;

    // --- The pages ---
    // Makes the page of the name and queues it in place of one queued before, with its data; the
    // shown page starts hiding, animated unless the data of the page's kind says otherwise. A page
    // still hiding from an earlier swap is unloaded at once. Nothing changes when the name makes no
    // page of the kind (logged).
    template <class TPage, class TData>
    void QueuePage(STournamentPages<TPage>& pages, const std::string& name, IScreenData* data, const char* kind,
                   bool TData::*animatedHide);
    // Loads the queued page with its data (then dropped) as the shown one.
    template <class TPage> void LoadQueuedPage(STournamentPages<TPage>& pages);
    // A frame's page step: the hiding page unloaded once hidden, the queued one loaded.
    template <class TPage> void ProcessPages(STournamentPages<TPage>& pages);

    // --- Building ---
    // The back button at the bottom left and the forward button at the bottom right, on the root,
    // each with its caption in the font; the forward caption sits at `forwardLabelX`.
    void AddSideButtons(const std::shared_ptr<CFont>& font, float forwardLabelX);
    // The tagline and its hidden icon on a strip at the top centre, above the screen until the intro.
    void AddTagline(const std::shared_ptr<CFont>& font);
    // The slide in (the tagline drops) and the slide out (the buttons leave by their sides, the
    // tagline rises).
    void AddIntroTweens();
    void AddOutroTweens();
    // Each side button's own slides in and out.
    void AddButtonTweens();
    // Starts the container's slide in.
    void StartIntro();
    // Marks the container closing and starts its slide out.
    void StartSlideOut();
    // The nodes loaded for the given layout folder and file (null without a texture manager).
    SCompoundSprite* LoadLayout(const std::string& folder, const std::string& file) const;

    // The end of the slide out: opens the return screen and unloads the container.
    void OnTransitionOut();
    CBaseScreen* MenuScreen() const;
    // Drops the touches and presses still held, as a screen change does.
    void ResetPlayerInput();

    std::string m_sReturnScreen;
    eState m_eState = STATE_OPENING;

    // Nodes.
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CAnchoredObject* m_pBackAnchor = nullptr;
    CFlashingButton* m_pBackButton = nullptr;
    CAnchoredObject* m_pForwardAnchor = nullptr;
    CFlashingButton* m_pForwardButton = nullptr;
    CTextObject* m_pForwardLabel = nullptr;
    CBasePositionableObject* m_pTaglineSlider = nullptr;
    CTextObject* m_pTagline = nullptr;
    CSprite* m_pTaglineIcon = nullptr;

    // Tweens.
    std::unique_ptr<CTransitions> m_pTweens;
    std::unique_ptr<CTransitionHelper> m_pSequencer;
    int m_iIntroGroup = 10000;
    int m_iOutroGroup = 10000;
    int m_iForwardShowGroup = 10000;
    int m_iForwardHideGroup = 10000;
    int m_iBackShowGroup = 10000;
    int m_iBackHideGroup = 10000;
    bool m_bOutroStarted = false;

    float m_fBackDelay = -1.0f;
    float m_fBackCountdown = 0.0f;
    CBaseButton* m_pDeferredButton = nullptr;

private:
    // BACK and FORWARD go to the container and its page; any other button to HandleButton.
    void ActOnButton(CBaseButton* button);
    CQuibsBaseScreen* MakeScreen(const std::string& name);
    // Deletes what the name made, which is no page of the kind.
    static void DropNonPage(CQuibsBaseScreen* created, const std::string& name, const char* kind);
    // Consecutive group ids from the helper's counter, one a field in the order given (none while
    // the counter is negative).
    static void TakeGroupIds(CTransitionHelper& tweens, std::initializer_list<int*> groups);
    // A side button's slides, 0.2 s and linear: in the show group from `offX` to its place, shown at
    // once and enabled once in; in the hide group back out, disabled at once and hidden once out.
    static void AddButtonSlides(CTransitionHelper& tweens, int showGroup, int hideGroup, CFlashingButton* button,
                                float offX);

    const float m_fSizeShare;
};

template <class TPage, class TData>
void CTournamentContainerScreen::QueuePage(STournamentPages<TPage>& pages, const std::string& name, IScreenData* data,
                                           const char* kind, bool TData::*animatedHide)
{
    std::unique_ptr<IScreenData> owned(data);
    CQuibsBaseScreen* created = MakeScreen(name);
    auto* page = dynamic_cast<TPage*>(created);
    if (page == nullptr)
    {
        DropNonPage(created, name, kind);
        return;
    }
    const auto* pageData = dynamic_cast<const TData*>(owned.get());
    const bool animated = pageData == nullptr || pageData->*animatedHide;
    pages.queuedData = std::move(owned);
    pages.queued.reset(page);
    if (pages.current == nullptr)
        return;
    pages.current->HideSubScreen(animated);
    if (pages.hiding != nullptr)
        Unload(pages.hiding);
    pages.hiding = pages.current;
    pages.current = nullptr;
}

template <class TPage> void CTournamentContainerScreen::LoadQueuedPage(STournamentPages<TPage>& pages)
{
    if (pages.queued == nullptr)
        return;
    if (!pages.queuedData)
        pages.queuedData.reset(NewPageData());
    // The screen tree takes the page.
    TPage* page = pages.queued.release();
    Load(page, pages.queuedData.get(), 5.0f, 0);
    pages.current = page;
    pages.queuedData.reset();
}

template <class TPage> void CTournamentContainerScreen::ProcessPages(STournamentPages<TPage>& pages)
{
    if (pages.hiding != nullptr && pages.hiding->SubScreenHidden())
    {
        Unload(pages.hiding);
        pages.hiding = nullptr;
    }
    if (pages.queued == nullptr)
        return;
    LoadQueuedPage(pages);
    ResetPlayerInput();
}
