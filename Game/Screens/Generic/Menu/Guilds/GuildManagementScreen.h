#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildHubSubScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"

class CExplodedPoppingObject;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
class CUIListItem;

struct SGuildInfoSubScreenData;

namespace ReactiveUI
{
class CListItem;
} // namespace ReactiveUI

// The hub's sub-screen "GuildManagementScreen" for running a clan: the members view, where
// officers and above promote and demote within their rights and the leader hands the clan over,
// and the applicants view, where they approve or reject players who asked to join. Every change
// goes to the clan service and is applied when its answer comes.
class CGuildManagementScreen : public CGuildHubSubScreen,
                               public CObserver<NGuild::CLocalGuildInfoUpdatedEvent>,
                               public CObserver<NGuild::CAcceptMemberResultEvent>,
                               public CObserver<NGuild::CAcceptMemberMultiResultEvent>,
                               public CObserver<NGuild::CAddPermissionsResultEvent>,
                               public CObserver<NGuild::CRemovePermissionsResultEvent>,
                               public CObserver<NGuild::CUpdateOwnerResultEvent>
{
public:
    // Which rows the list shows.
    enum State : int32_t
    {
        APPLICANTS = 0,
        MEMBERS = 1,
    };

    static constexpr float kRowHeight = 21.0f;

    explicit CGuildManagementScreen(CGameSystemPointers* pointers);
    ~CGuildManagementScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;

    // --- Sub-screen ---
    uint32_t GetScreenElements() override { return 0; }
    bool SubScreenHidden() override;
    // Officers and above.
    int32_t GetRequiredPermissions() override { return 440; }

    // --- Rows ---
    // Rebuilds the rows of the view; the empty row when nothing matched, padding rows after.
    void RefreshMemberList(bool addEmptyRow, bool pad);
    void ChangeState(State state);
    void UpdateListSpatial(SRect area);
    void HandleButton(CBaseButton* button) override;

    // --- Events ---
    void HandleEvent(NGuild::CLocalGuildInfoUpdatedEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CAcceptMemberResultEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CAcceptMemberMultiResultEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CAddPermissionsResultEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CRemovePermissionsResultEvent* event, bool& handled) override;
    void HandleEvent(NGuild::CUpdateOwnerResultEvent* event, bool& handled) override;

    // --- Queries ---
    State GetState() const { return m_eState; }
    CUIList* GetList() const override { return m_pList; }
    CSpriteChangeButton* GetBottomButton(const std::string& name) const;
    CSprite* GetBadgeCircle() const { return m_pBadgeCircle; }
    CTextObject* GetBadgeText() const { return m_pBadgeText; }

    // The row order: higher level, then more keys, then the name ignoring case.
    static bool sort_by_rank_score_descending(const NGuild::SMemberInfo* a, const NGuild::SMemberInfo* b);

protected:
    // The clan requests; each answers with its result event. Tests write them down instead.
    virtual uint32_t RequestAcceptMember(const std::string& memberID, bool accept);
    virtual uint32_t RequestAcceptMemberMulti(const std::vector<std::string>& memberIDs, bool accept);
    virtual uint32_t RequestAddPermissions(const std::string& memberID, int32_t level);
    virtual uint32_t RequestRemovePermissions(const std::string& memberID, int32_t bits);
    virtual uint32_t RequestUpdateOwner(const std::string& newOwnerID, int32_t oldOwnerLevel);

private:
    std::vector<CExplodedPoppingObject*> HideGroups() const override { return {m_pPoppingGroup}; }
    ReactiveUI::CListItem* CreateMemberInfo(const NGuild::SMemberInfo& member);
    CUIListItem* CreateTextItem(const std::string& text);
    // The member of a row button's key, when its row is in view; null otherwise.
    NGuild::SMemberInfo* RowMember(CBaseButton* button) const;
    // A decline's answer: the applicant leaves the record only now.
    void ApplyDecline(const std::string& memberID);
    // Analytics, rebuild, the hub's notice and the announcement after a change.
    void Announce(CChatMessage::eChatMessageType type, const std::string& name, const std::string& text, int32_t rank);
    void SendError(const std::string& message, NGuild::EError::Enum error);
    // The applicants' ids in key order.
    std::vector<std::string> ApplicantIDs() const;
    int32_t ViewerPermissions() const;
    // Where the bottom bar stands across the screen.
    float BottomBarX() const;

    CExplodedPoppingObject* m_pPoppingGroup = nullptr;
    CUIList* m_pList = nullptr;
    std::shared_ptr<CUIListController_Scroller> m_pScroller;
    CBasePositionableObject* m_pBottomBar = nullptr;
    std::map<std::string, CSpriteChangeButton*> m_BottomButtons;
    CTextObject* m_pSwitchLabel = nullptr;
    CSprite* m_pBadgeCircle = nullptr;
    CTextObject* m_pBadgeText = nullptr;
    State m_eState = MEMBERS;
    // Declines sent and not yet answered, by request number.
    std::map<uint32_t, std::string> m_PendingDeclines;
    // The applicant of a decline whose request is being made (its answer may come during the call).
    std::string m_sDecliningNow;
    // Hand-overs asked for here: the options popup hands the clan over too, and its answer is its own.
    std::set<uint32_t> m_OwnerRequests;
    bool m_bOwnerCallNow = false;
};
