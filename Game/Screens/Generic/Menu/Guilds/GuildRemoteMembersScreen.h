#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Game/Objects/Guilds/GuildError.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildHubSubScreen.h"

class CBaseButton;
class CExplodedPoppingObject;
class CUIList;
class CUIListController_Scroller;
class CUIListItem;
class TaskBase;

struct SGuildInfoSubScreenData;

namespace ReactiveUI
{
class CListItem;
} // namespace ReactiveUI

// Another clan's members inside the hub, "GuildRemoteMembersScreen": it fetches the clan picked on
// the clan boards into the hub's record of that clan, lists the members best first, tells the hub
// the clan has loaded (or, marked DISBANDED, that it could not), and opens a member's statistics on
// a tap. The read-only twin of the own clan's members screen.
class CGuildRemoteMembersScreen : public CGuildHubSubScreen
{
public:
    explicit CGuildRemoteMembersScreen(CGameSystemPointers* pointers);
    ~CGuildRemoteMembersScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void HandleButton(CBaseButton* button) override;

    // --- Sub-screen ---
    uint32_t GetScreenElements() override { return 18; }
    bool SubScreenHidden() override;
    void ResizeResponse() override {}

    // --- Commands ---
    void RequestGuildInfo();
    // Rebuilds the rows from the record; `pad` fills the visible area with empty rows.
    void RefreshMemberList(bool pad);
    void UpdateListSpatial(SRect area);

    // --- Queries ---
    CUIList* GetList() const override { return m_pList; }
    bool IsFetching() const { return m_pFetch != nullptr; }
    std::vector<CBaseButton*> GetRowButtons() const;
    std::vector<std::string> GetMessageRows() const;

protected:
    // The detailed fetch of the clan into the record; tests give their own.
    virtual std::shared_ptr<TaskBase> MakeFetchTask(const std::string& guildID, NGuild::SGuildInfo* guild,
                                                    NGuild::EError::Enum* error);

private:
    std::vector<CExplodedPoppingObject*> HideGroups() const override { return {m_pHeaderGroup, m_pRowsGroup}; }
    ReactiveUI::CListItem* CreateMemberInfo(const NGuild::SMemberInfo& member, unsigned position);
    CUIListItem* CreateLoadingItem();
    void ShowErrorPopup(const std::string& message, NGuild::EError::Enum error, const std::string& buttonName);
    void SendLoaded();

    std::shared_ptr<TaskBase> m_pFetch;
    NGuild::EError::Enum m_eFetchError = NGuild::EError::ERR_GUILD_NO_ERROR;
    CExplodedPoppingObject* m_pHeaderGroup = nullptr;
    CExplodedPoppingObject* m_pRowsGroup = nullptr;
    CUIList* m_pList = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_pScroller;
    bool m_bRowsPopped = false;
};
