#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseButton;
class CColouredButton;
class CExplodedPoppingObject;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
class CUIListItem;

namespace NGuild
{
class CFetchGuildListTask;
} // namespace NGuild

namespace ReactiveUI
{
class CListItem;
} // namespace ReactiveUI

// The clan browser "GuildListScreen": the top clans of the overall board (kept for a while in
// the top-clans cache), open clans, clans taking applications, or a name search; further pages
// come as the player scrolls, and a row's button opens that clan's hub. A player without a clan
// may also found one from here.
class CGuildListScreen : public CQuibsBaseScreen, public ITextInputScreenDelegate, public CObserver<ScreenResizedEvent>
{
public:
    static constexpr float kRowHeight = 21.0f;

    explicit CGuildListScreen(CGameSystemPointers* pointers);
    ~CGuildListScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    // Not consumed while the text input or the clan creation is open.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton* button);

    // --- Text input ---
    void TextInput(const std::string& text) override;
    void TextInputCancel() override;
    void TextInputAccept() override;

    // --- Events ---
    void HandleEvent(ScreenResizedEvent* event) override;

    // --- Commands ---
    // A new search with the filter and the text, or the cached top clans when they will do.
    void Search();
    void ClearGuildsList();
    // Rows for the clans after those shown, numbered while the list is ranked.
    void AddGuildsToList(const std::vector<NGuild::SGuildInfo>& guilds);
    // The task for the filter and the text, not started.
    void CreateNewLookupTask();
    void OpenKeyboardForField();
    void UpdateSearchText(const std::string& text);
    void UpdateListSpatial();
    // Scales the panel to the panel size and places it under the side columns.
    void FitPanel();

    // --- Queries ---
    int32_t GetFilter() const { return m_iFilterMethod; }
    const std::string& GetSearchText() const { return m_sSearchText; }
    // What the search field shows.
    std::string GetSearchFieldText() const;
    std::string GetFilterText() const;
    const std::vector<NGuild::SGuildInfo>& GetKeptGuilds() const { return m_vGuilds; }
    bool IsRanked() const { return m_bRanked; }
    int GetTemporaryRowCount() const { return m_iTemporaryRows; }
    NGuild::CFetchGuildListTask* GetLookupTask() const { return m_pTask.get(); }
    CUIList* GetList() const { return m_pList; }
    CUIListController_Scroller* GetScroller() const { return m_pScroller.get(); }
    CBasePositionableObject* GetRootNode() const { return m_pRoot.get(); }
    // The clan rows' buttons, in list order.
    std::vector<CBaseButton*> GetRowButtons() const;
    // The texts of the rows that are not clan rows, in list order.
    std::vector<std::string> GetMessageRows() const;
    bool IsInGuild() const;

protected:
    // The clan list task for a fetch; tests give tasks that send nothing.
    virtual std::unique_ptr<NGuild::CFetchGuildListTask> MakeLookupTask(int32_t statusMask, const std::string& query,
                                                                        bool leaderboardMode);
    virtual void StartLookupTask();
    virtual void FetchNextPage();

private:
    CUIListItem* CreateLoadingItem();
    CUIListItem* CreateNoResultsItem();
    CUIListItem* CreateErrorItem();
    CUIListItem* CreateMessageItem(const std::string& text);
    ReactiveUI::CListItem* CreateGuildItem(const NGuild::SGuildInfo& guild, unsigned rank);
    void TakeFinishedPage();
    void AskForFurtherPages();
    void DeleteTask();
    void DiscardRequests();
    void RemoveTemporaryRows();
    uint64_t NowMS() const;
    void BuildLeftColumn(CBasePositionableObject* column);
    void BuildRightColumn(CBasePositionableObject* column);
    void ResizeSearchField();
    // The info bar and the banner are drawn over the rest, outside the root.
    static void DeleteTree(CBasePositionableObject*& node);

    int32_t m_iFilterMethod = 0;
    const int32_t m_eLeaderboardType = 5; // the overall clan board
    std::string m_sSearchText;
    std::vector<NGuild::SGuildInfo> m_vGuilds;
    int m_iTemporaryRows = 0;
    bool m_bRanked = false;
    bool m_bPopInPending = false;
    CBaseButton* m_pPendingButton = nullptr;
    // The back key closes the list on the next frame, so the menu behind it, which hears the same
    // press after it, still finds the list open and does not take the press as its own.
    bool m_bLeaveRequested = false;
    // Closes the list, and gives the menu it made way for its place back.
    void Leave();
    std::unique_ptr<NGuild::CFetchGuildListTask> m_pTask;

    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CBasePositionableObject* m_pInfoBar = nullptr;
    CBasePositionableObject* m_pBanner = nullptr;
    GuildScreenParts::SBanner m_Banner; // the banner's pieces, under m_pBanner
    CBasePositionableObject* m_pPanel = nullptr;
    CVec2 m_vPanelSize;
    CVec2 m_vPanelBaseSize;
    CUIList* m_pList = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_pScroller;
    CExplodedPoppingObject* m_pPopGroup = nullptr;
    CTextObject* m_pFilterText = nullptr;
    CBasePositionableObject* m_pSearchInset = nullptr;
    CColouredButton* m_pSearchButton = nullptr;
    CTextObject* m_pSearchText = nullptr;
    CBaseButton* m_pCreateButton = nullptr;
};
