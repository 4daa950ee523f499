#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/AdServer/AdListener.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Events/AdWillNotShow.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Objects/Replays/SearchFilter.h"
#include "Game/Objects/Replays/WatchMatchEvent.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectRules.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreenData.h"
#include "Game/Screens/Generic/Menu/ListBrowserScreen.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Utilities/FlagStringConvertor.h"

class CBaseButton;
class CColouredQuad;
class CFlashingButton;
class CFont;
class CSprite;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
struct BRError;
namespace Tournament
{
struct STournamentPublicData;
}

namespace Replays
{
class CReplay;
class CReplaySelectScreenData;
using tSharedReplay = std::shared_ptr<CReplay>;

// The replay browser ("ReplaySelectScreen"): a grid of replay cards for recorded and running
// matches, found by category, narrowed by a filter and a search text, and the road from a chosen
// card (or a watch request for one match id) to the watched game. One transition drives every
// slide of its sub-states. Main thread only; late answers are dropped by the sub-state checks.
class CReplaySelectScreen : public CListBrowserScreen,
                            public IAdListener,
                            public CFlagStringConvertor,
                            public CObserver<LoginCompleted>,
                            public CObserver<ScreenResizedEvent>,
                            public CObserver<CAdWillNotShow>,
                            public CObserver<CWatchMatchEvent>,
                            public CScreenDataReceiver<CReplaySelectScreenData>
{
public:
    enum eSubState : int32_t
    {
        eSubState_None = 0,
        eSubState_Intro = 1,
        eSubState_Searching = 2,
        eSubState_SearchingMatch = 3,
        eSubState_ListIn = 4,
        eSubState_Browsing = 5,
        eSubState_ListOut = 6,
        eSubState_Closing = 7,
        eSubState_ReShow = 8,
    };
    // The name table's category, and the card geometry.
    static constexpr unsigned int kCategoryNames = 1;
    static inline const CVec2 c_vec2ReplayCardSize{236.0f, 110.0f};
    static inline const CVec2 c_vec2ReplayCardMargin{3.0f, 3.0f};
    static constexpr float kSlideSeconds = 0.25f;

    explicit CReplaySelectScreen(CGameSystemPointers* pointers);
    ~CReplaySelectScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    // Only while searching or browsing, with no button waiting and the modal layer hidden.
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    // Flashing buttons act once their flash ends; others at once.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void Close() override;
    void CloseToMenu() override;
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    // A menu screen closing back to this one.
    bool ReShow();

    // --- Notices ---
    void AdStarted() override {}
    void AdEnded(bool completed, eAdWatchType type) override;
    void HandleEvent(LoginCompleted* event, bool& handled) override;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    void HandleEvent(CAdWillNotShow* event, bool& handled) override;
    void HandleEvent(CWatchMatchEvent* event, bool& handled) override;
    void UIListClick(CUIList* list, int item) override;
    void TextInputCancel() override;
    void TextInputAccept() override;

    // --- Browsing ---
    void SelectCategory(eReplayCategory category, bool refresh);
    void SelectFilter(eReplayFilter filter, bool refresh);
    void UpdateFilter(eReplayCategory category, eReplayFilter filter);
    void UpdateSearchText(const std::string& text) override;
    void SearchReplays(const CSearchFilter& filter, const std::string& hint);
    void ReplaySearchResults(std::vector<tSharedReplay> replays);
    void UpdateListScroller(const std::vector<tSharedReplay>& replays);
    void HandleButton(CBaseButton* button) override;

    // --- Opening a match ---
    void ReplaySearchResult(tSharedReplay replay);
    void OpenReplayWithAd(const tSharedReplay& replay);
    void OpenReplay(const tSharedReplay& replay);
    void TournamentSearchResult(const std::shared_ptr<Tournament::STournamentPublicData>& data);
    void DownloadedReplay(const std::vector<uint8_t>& bytes, const BRError* error, const tSharedReplay& replay);
    void EnterPendingReplay(const tSharedReplay& replay,
                            const std::shared_ptr<Tournament::STournamentPublicData>& tournament);
    void ShowNotificationPopup(const std::string& title, const std::string& message, const std::string& suffix);

    // --- Queries ---
    eSubState GetSubState() const { return m_eSubState; }
    eReplayCategory GetCategory() const { return m_eCategory; }
    eReplayFilter GetFilter() const { return m_eFilter; }
    const CSearchFilter& GetSearchFilter() const { return m_Filter; }
    const std::string& GetSearchText() const { return m_sSearchText; }
    bool IsBusy() const { return m_bBusy; }
    bool IsWaitingForAd() const { return m_AdWait.IsWaiting(); }
    CTextObject* GetNoReplaysText() const { return m_pNoReplaysText; }
    CTextObject* GetSearchBoxText() const { return m_pSearchText; }
    bool IsLoadingPanelShown() const;

private:
    void BuildHeader();
    void BuildCategoryRow(CBasePositionableObject* header);
    void BuildBody();
    void ChangeSubState(eSubState next);
    void ProcessTransition();
    void TransitionFinished();
    void ProcessSubState(const SGameTime& time);
    void EnterSearching();
    void EnterSearchingMatch();
    void ShowLoadingPanel(bool show, const std::string& message = std::string());
    void ShowSignInPrompt();
    void OpenKeyboardForField();
    void CheckResetNotice();
    void ShowResetNotice();
    void MarkResetNoticeSeen();
    void FinishClosing();
    void AdHasFinished();
    void OpenMatch(const tSharedReplay& replay, bool live, bool showAd);
    void LoadAlert(CBaseScreen* parent, const std::string& title, const std::string& message, float depth,
                   IButtonDelegate* delegate = nullptr, const std::string& suffix = std::string());
    void SendSearchAnalytics(const char* name, std::vector<std::pair<std::string, std::string>> pairs) const;
    std::string FilterLabelText(eReplayFilter filter) const;

    eSubState m_eSubState = eSubState_None;
    eSubState m_eResumeSubState = eSubState_Searching;
    int m_iTransition = -1;
    bool m_bRefreshRequested = false;
    eReplayCategory m_eCategory = eReplayCategory_NULL;
    eReplayFilter m_eFilter = eReplayFilter_NULL;
    CSearchFilter m_Filter;
    std::string m_sSearchText;
    std::string m_sHiddenSearchID;
    eReplayCategory m_eCategoryAfterSignIn = eReplayCategory_NULL;
    bool m_bBusy = false;
    bool m_bResetNoticePending = false;
    CWatchAdWait m_AdWait;
    std::string m_sMatchID;
    tSharedReplay m_pPendingReplay;
    std::shared_ptr<Tournament::STournamentPublicData> m_pTournamentData;
    CReplaySelectScreenData m_Data{"", nullptr, eReplayCategory_Live, eReplayFilter_Any};
    IScreenData* m_pReturnData = nullptr;
    std::unique_ptr<IScreenData> m_pOwnedReturnData;

    // The scene: the root holds a centred node with the header and the list container.
    CBasePositionableObject* m_pCentre = nullptr;
    CBasePositionableObject* m_pHeaderRoot = nullptr;
    CBasePositionableObject* m_pListContainer = nullptr;
    CTextObject* m_pNoReplaysText = nullptr;
    CColouredQuad* m_pBottomShade = nullptr;
    CBasePositionableObject* m_pLoadingPanel = nullptr;
    CTextObject* m_pLoadingText = nullptr;
    CFlashingButton* m_pBackButton = nullptr;
    std::vector<std::pair<eReplayCategory, CSprite*>> m_CategoryFills;
    std::unique_ptr<CBasePositionableObject> m_pModalLayer;
    float m_fHeaderRestY = 0.0f;
    float m_fShadeRestY = 0.0f;
    float m_fBackRestX = 0.0f;
};
} // namespace Replays
