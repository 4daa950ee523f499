#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIListListener_Scroller.h"
#include "Game/Objects/Replays/SearchFilter.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Screens/Generic/Menu/ListBrowserScreen.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Utilities/FlagStringConvertor.h"

class CBaseButton;
class CColouredQuad;
class CFlashingButton;
class CSprite;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
struct STournamentSelectScreenData;
namespace TournamentSeason
{
class CTournamentOpenManager;
}

// The tournament browser ("TournamentSelectScreen"). Join mode lists public tournaments still
// gathering players and takes a tournament code; view mode lists running tournaments by
// category and player name. A mode filter narrows both. Results come a page at a time from the
// tournament search; placeholders at the end fetch the next page when they scroll into view.
// Main thread only; a new search or Uninit cancels every outstanding request.
class CTournamentSelectScreen : public CListBrowserScreen,
                                public IUIListListener_Scroller,
                                public CFlagStringConvertor,
                                public CScreenDataReceiver<STournamentSelectScreenData>
{
public:
    enum eState : int32_t
    {
        State_Created = 0,
        State_Entering = 1,
        State_Leaving = 2,
        State_Waiting = 3,
        State_ListToEnter = 4,
        State_ListEntering = 5,
        State_ListLeaving = 6,
        State_Ready = 7,
    };
    using tSummaries = std::vector<std::shared_ptr<Tournament::STournamentPublicData>>;

    static constexpr unsigned int kCategoryNames = 0;
    static inline const CVec2 c_vec2ReplayCardMargin{8.0f, 8.0f};
    static constexpr int kColumns = 3;

    explicit CTournamentSelectScreen(CGameSystemPointers* pointers);
    ~CTournamentSelectScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    bool HandleBackButton() override;
    // Acts only on clicks; the flashing buttons once their flash has ended.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton* button) override;

    // --- Leaving ---
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void CloseToMenu() override;
    void Close() override;

    // --- Filters and searching ---
    // Unchanged values do nothing; with search, a changed one starts a new search.
    void SelectCategory(int32_t category, bool search);
    void SelectFilter(int32_t filter, bool search);
    // The filter button stretched to hold its label.
    void FitFilterButton();
    void UpdateSearchText(const std::string& text) override;
    Tournament::STournamentSearchFilter BuildSearchFilter();
    void SearchTournaments(const Tournament::STournamentSearchFilter& filter, const std::string& tag);
    void TournamentSearchResults(tSummaries results);
    void SearchAdditionalTournaments(const Tournament::STournamentSearchFilter& filter, const std::string& tag);
    void TournamentAdditionalSearchResults(tSummaries results);
    // The answer to a code search.
    void TournamentSearchResult(std::shared_ptr<Tournament::STournamentPublicData> summary);
    // Asks for the next page when a placeholder is in view.
    void CheckForVisibleSpinners();

    // --- List and text input notices ---
    void UIListClick(CUIList* list, int index) override;
    void UIListScrollChanged(CUIList* list, CVec2 scroll) override;
    void TextInputCancel() override {}
    void TextInputAccept() override;

    // --- Queries ---
    eState GetState() const { return m_eState; }
    bool IsViewMode() const { return m_bView; }
    int32_t GetFilter() const { return m_Search.filter; }
    int32_t GetCategory() const { return m_Search.category; }
    const std::string& GetSearchText() const { return m_Search.text; }
    const std::string& GetTargetScreen() const { return m_sPendingScreenName; }
    uint32_t GetRequestedCount() const { return m_uRequested; }
    bool IsWaitingForMore() const { return m_bWaitingForMore; }
    CTextObject* GetTitle() const { return m_pTitle; }
    CTextObject* GetSearchField() const { return m_pSearchText; }
    CTextObject* GetNoResultsText() const { return m_pNoResults; }
    // Cards with a summary, and placeholders still empty.
    size_t CountCards() const;
    size_t CountPlaceholders() const;

private:
    void InitHeader(const Tournament::STournamentSearch& search, bool view);
    void BuildList();
    void BuildBottomBar();
    void UpdateListScroller(const tSummaries& results);
    void AddToListScroller(const tSummaries& results);
    void ProcessState();
    void OnTransitionOut();
    void OpenKeyboardForField();
    void ShowSignInPrompt();
    void ShowAlert(uint32_t title, uint32_t message);
    // The tournament's page, coming back here in the same mode.
    void OpenTournament(const Tournament::STournamentPublicData& summary,
                        std::shared_ptr<TournamentSeason::CTournamentOpenManager> manager);
    void StartSlide(int transition, float from, float to, float delay, int easing);
    float SlideValue(int transition) const;
    bool SlideEnded(int transition) const;
    void ApplySlides();

    bool m_bView = false;
    Tournament::STournamentSearch m_Search;
    Tournament::STournamentSearchFilter m_LastFilter;
    uint32_t m_uRequested = 0;
    bool m_bWaitingForMore = false;
    std::unique_ptr<tSummaries> m_pPendingResults;
    std::unique_ptr<tSummaries> m_pPendingAdditional;
    eState m_eState = State_Created;
    eState m_eNextState = State_Created;
    std::string m_sLastButton;
    std::map<int32_t, std::string> m_FilterLabels;
    std::map<int32_t, CSprite*> m_CategoryFills;
    float m_fHeaderHeight = 0.0f;
    // Slides: screen (header, back and refresh, bottom bar) and list; 0 shown, 1 away.
    int m_iScreenSlide = -1;
    int m_iListSlide = -1;

    CBasePositionableObject* m_pHeader = nullptr;
    CBasePositionableObject* m_pListHolder = nullptr;
    CTextObject* m_pTitle = nullptr;
    float m_fFieldLeft = 0.0f; // the search field's left end in the header
    CTextObject* m_pNoResults = nullptr;
    CBasePositionableObject* m_pWaiting = nullptr;
    CColouredQuad* m_pBottomBar = nullptr;
    CBasePositionableObject* m_pRefreshHolder = nullptr;
};
