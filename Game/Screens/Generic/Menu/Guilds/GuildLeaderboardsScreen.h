#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildHubSubScreen.h"

class CBaseButton;
class CExplodedPoppingObject;
class CUIList;
class CUIListController_Scroller;
class CUIListItem;

namespace NGuild
{
class CFetchGuildListTask;
} // namespace NGuild

struct SGuildInfoSubScreenData;

namespace ReactiveUI
{
class CListItem;
} // namespace ReactiveUI

// The hub's page of top clans, "GuildLeaderboardsScreen": four boards (overall, club, card,
// classic) chosen at the bottom, the chosen board's clans numbered from 1, and a "VIEW" button that
// shows a clan's members in the hub. The overall board comes from the top-clans cache while it is
// fresh.
class CGuildLeaderboardsScreen : public CGuildHubSubScreen
{
public:
    enum State : int32_t
    {
        eLB_Overall = 0,
        eLB_Classic = 1,
        eLB_Club = 2,
        eLB_Card = 3,
    };
    // The board type each state looks up.
    static int32_t BoardTypeOf(State state);

    explicit CGuildLeaderboardsScreen(CGameSystemPointers* pointers);
    ~CGuildLeaderboardsScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void HandleButton(CBaseButton* button) override;

    // --- Sub-screen ---
    uint32_t GetScreenElements() override { return 0; }
    int32_t GetRequiredPermissions() override { return 8; }
    bool SubScreenHidden() override;

    // --- Commands ---
    // Pops the rows out (for another board) and asks for a refresh once they are out.
    void ChangeState(State state);
    void RefreshList();
    void AddGuildsToList(const std::vector<NGuild::SGuildInfo>& guilds);
    void UpdateListSpatial(SRect area);

    // --- Queries ---
    State GetBoardState() const { return m_eState; }
    int32_t GetBoardType() const { return m_iBoardType; }
    const std::vector<NGuild::SGuildInfo>& GetGuilds() const { return m_vGuilds; }
    NGuild::CFetchGuildListTask* GetLookupTask() const { return m_pTask.get(); }
    CUIList* GetList() const override { return m_pList; }
    CBasePositionableObject* GetRootNode() const { return m_pRoot.get(); }
    bool IsRefreshRequested() const { return m_bRefreshRequested; }
    // The shown highlight's button name; empty when none is shown.
    std::string GetHighlighted() const;
    std::vector<CBaseButton*> GetRowButtons() const;
    // The texts of the rows that are not clan rows, in list order.
    std::vector<std::string> GetMessageRows() const;

protected:
    // The clan list task for the board; tests give tasks that send nothing.
    virtual std::unique_ptr<NGuild::CFetchGuildListTask> MakeLookupTask(int32_t boardType);
    virtual void StartLookupTask();

private:
    std::vector<CExplodedPoppingObject*> HideGroups() const override { return {m_pBottomGroup, m_pListGroup}; }
    void CreateNewLookupTask();
    ReactiveUI::CListItem* CreateGuildItem(const NGuild::SGuildInfo& guild, unsigned number);
    void CreateBottomButton(const std::string& name, const std::string& label, float x);
    CUIListItem* CreateMessageItem(const std::string& text);
    void ShowHighlight(const std::string& name);
    void TakeFinishedPage();
    void DiscardRequests();
    uint64_t NowMS() const;

    CExplodedPoppingObject* m_pBottomGroup = nullptr;
    CExplodedPoppingObject* m_pListGroup = nullptr;
    CUIList* m_pList = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_pScroller;
    CBasePositionableObject* m_pBottomBar = nullptr;
    std::map<std::string, CBasePositionableObject*> m_Highlights;
    State m_eState = eLB_Overall;
    int32_t m_iBoardType = 5;
    std::unique_ptr<NGuild::CFetchGuildListTask> m_pTask;
    std::vector<NGuild::SGuildInfo> m_vGuilds;
    bool m_bRefreshRequested = false;
    bool m_bPopInPending = false;
};
