#pragma once

#include <memory>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildHubSubScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"

class CExplodedPoppingObject;
class CUIList;
class CUIListController_Scroller;
class CUIListItem;

struct SGuildInfoSubScreenData;

namespace ReactiveUI
{
class CListItem;
} // namespace ReactiveUI

// The hub's default sub-screen "GuildMembersScreen": the clan's members ranked by their keys, a
// tap on a row opening the member's statistics, and a kick button on the rows of members the
// viewer may remove. It never fetches: it shows the hub's record and rebuilds when its members
// change or a kick succeeds.
class CGuildMembersScreen : public CGuildHubSubScreen,
                            public CObserver<NGuild::CRemoveMemberResultEvent>,
                            public CObserver<NGuild::CLocalGuildInfoUpdatedEvent>
{
public:
    static constexpr float kRowHeight = 21.0f;

    explicit CGuildMembersScreen(CGameSystemPointers* pointers);
    ~CGuildMembersScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;

    // --- Sub-screen ---
    uint32_t GetScreenElements() override { return 0; }
    bool SubScreenHidden() override;

    // --- Rows ---
    // Rebuilds the rows from the hub's record; `pad` fills the visible area with empty rows.
    void RefreshMemberList(bool pad);
    void UpdateListSpatial(SRect area);
    void HandleButton(CBaseButton* button) override;

    // --- Events ---
    void HandleEvent(NGuild::CRemoveMemberResultEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CLocalGuildInfoUpdatedEvent* event, bool& handled) override;

    CUIList* GetList() const override { return m_pList; }

private:
    std::vector<CExplodedPoppingObject*> HideGroups() const override { return {m_pHeaderGroup, m_pRowsGroup}; }
    ReactiveUI::CListItem* CreateMemberInfo(const NGuild::SMemberInfo& member, unsigned position, bool ownClan);
    CUIListItem* CreateLoadingItem();
    // The member named after the first underscore of a row button, when its row is in view.
    const NGuild::SMemberInfo* RowMember(CBaseButton* button) const;

    CExplodedPoppingObject* m_pHeaderGroup = nullptr;
    CExplodedPoppingObject* m_pRowsGroup = nullptr;
    CUIList* m_pList = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_pScroller;
    bool m_bRowsPopped = false;
};
