#include "Game/Screens/Generic/Menu/Guilds/GuildMembersScreen.h"

#include <cmath>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/ReactiveUI/ListItem.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableObject.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildRowBuilder.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/Generic/Menu/Guilds/KickMemberAction.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kMembersRowFont = "vudadure_20_black_stroke";
} // namespace

CGuildMembersScreen::CGuildMembersScreen(CGameSystemPointers* pointers)
    : CGuildHubSubScreen("GuildMembersScreen", pointers)
{
}

CGuildMembersScreen::~CGuildMembersScreen() = default;

void CGuildMembersScreen::Init(IScreenData* data)
{
    // 1. The base and the hub's record and nodes; nothing without them. 2. The observers.
    if (!InitFromHub(data))
        return;
    CObserver<NGuild::CRemoveMemberResultEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildInfoUpdatedEvent>::Subscribe(m_pEventManager);

    // 3. The fonts.
    for (const char* font : {"vudadure_44", kMembersRowFont, kMembersRowFont, "vudadure_24_black_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);

    // 4. The root, the groups, the list and its scroller.
    CreateRoot();
    m_pHeaderGroup = AddGroup(CExplodedPoppingObject::POP_RANDOM);
    m_pRowsGroup = AddGroup(CExplodedPoppingObject::POP_IN_ORDER);
    m_pList = AddRowList();
    m_pScroller = GuildScreenParts::AddListScroller(m_pGamePointers, m_pList, false);

    // 5. The rows, or the loading row.
    FitListToPlayerBox(m_pList);
    RefreshMemberList(true);
    if (m_pList->GetItems().empty())
        m_pList->AddItem(CreateLoadingItem());

    // 6. In it pops.
    m_pHeaderGroup->PopIn(0.0f);
}

void CGuildMembersScreen::Uninit()
{
    CObserver<NGuild::CRemoveMemberResultEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildInfoUpdatedEvent>::Unsubscribe(m_pEventManager);
    UninitScene();
    m_pList = nullptr;
    m_pHeaderGroup = nullptr;
    m_pRowsGroup = nullptr;
}

void CGuildMembersScreen::UpdateListSpatial(SRect area)
{
    GuildScreenParts::FitListToArea(m_pList, area);
}

void CGuildMembersScreen::RefreshMemberList(bool pad)
{
    if (m_pList == nullptr || m_pGuildInfo == nullptr)
        return;
    // 1. The old rows go.
    m_pScroller->SetEnabled(true);
    GuildScreenParts::DeleteRows(m_pList, m_pRowsGroup);

    // 2. The members in order, applicants left out; 3. the lights only in the player's clan.
    const std::vector<const NGuild::SMemberInfo*> members = GuildMembersList::ListedMembers(*m_pGuildInfo);
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool ownClan = profile != nullptr && profile->GetActiveGuildID() == m_pGuildInfo->sGuildID;

    // 4. One row each.
    unsigned position = 1;
    for (const NGuild::SMemberInfo* member : members)
        m_pList->AddItem(CreateMemberInfo(*member, position++, ownClan));

    // 5. Empty rows fill the visible area; 6. from the top.
    if (!members.empty() && pad)
        GuildScreenParts::PadWithBlankRows(m_pList, GuildScreenParts::VisibleRows(*m_pList, true));
    GuildScreenParts::ScrollToTop(*m_pScroller, m_pList);
}

ReactiveUI::CListItem* CGuildMembersScreen::CreateMemberInfo(const NGuild::SMemberInfo& member, unsigned position,
                                                             bool ownClan)
{
    CGameSystemPointers* p = m_pGamePointers;
    CGuildRowBuilder row(p, *m_pList);
    const CVec2 rowSize = row.RowSize();

    // 1. The online light: only for the player's own clan, asking after the member's statistics
    // id (the member id when the record carries none).
    if (ownClan)
        row.OnlineLight(member);

    // 2. The rank bar, the profile button and the row's edges. The name, keys and rank are the bar's
    // own cells, so they lie over it and keep their proportions however far it stretches; the kick
    // button stays beside it, and the rank cell keeps the kick's room when there is none.
    const CVec2 barSize(rowSize.x - 22.0f, kRowHeight);
    ReactiveUI::ReshapeableObject* bar = row.Cell(barSize, 1.0f, 1.0f, true, 0.0f, 0.0f);
    row.PlaceBar(bar, position, barSize.x);
    row.InvisibleButton(bar, StringHelper::Format("ViewProfile_%s", member.sMemberID.c_str()), CVec2(), barSize, this);
    row.Edges(bar, rowSize.x + 50.0f);

    // 3. The name, from its cell's left edge.
    CardPopupParts::Text(p, kMembersRowFont, member.sStats.Name,
                         row.Cell(CVec2(50.0f, kRowHeight), 1.0f, 1.0f, false, 5.0f, 2.0f, bar, SPRITE_ALIGNMENT_LEFT),
                         CVec2(), SPRITE_ALIGNMENT_LEFT);

    // 4. The keys and 5. the rank, measured back from their cells' right edges; the rank stands
    // far enough back that "CO-LEADER" ends before the kick button.
    row.Keys(row.Cell(CVec2(75.0f, kRowHeight), 0.0f, 0.0f, false, 2.0f, 2.0f, bar, SPRITE_ALIGNMENT_RIGHT),
             member.iScore, kMembersRowFont, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_LEFT, -75.0f);
    const NGuild::SMemberInfo* viewer = NGuild::GetMemberInfo(SignedInUserID(), *m_pGuildInfo);
    const bool kick = GuildMembersList::CanKick(viewer, member);
    row.Rank(
        row.Cell(CVec2(75.0f, kRowHeight), 0.0f, 0.0f, false, 2.0f, kick ? 2.0f : 24.0f, bar, SPRITE_ALIGNMENT_RIGHT),
        member.ePermissions, kMembersRowFont, -92.0f, -82.0f);

    // 6. The kick button when the viewer may remove this member.
    if (kick)
        CardPopupParts::SpriteButton(p, this, StringHelper::Format("Kick_%s", member.sMemberID.c_str()), "clans_sheet",
                                     "clans_remove_icon",
                                     row.Cell(CVec2(16.0f, kRowHeight), 0.0f, 0.0f, false, 3.0f, 3.0f), CVec2());
    return row.Finish(m_pRowsGroup);
}

CUIListItem* CGuildMembersScreen::CreateLoadingItem()
{
    return GuildScreenParts::MessageRow(m_pGamePointers, *m_pList, kMembersRowFont, "LOADING CLAN MEMBERS...");
}

void CGuildMembersScreen::Process(const SGameTime& time)
{
    if (!ProcessScene(time))
        return;
    FitListToPlayerBox(m_pList);
    if (!m_bRowsPopped && m_pList != nullptr && !m_pList->GetItems().empty())
    {
        m_pRowsGroup->PopIn(0.0f);
        m_bRowsPopped = true;
    }
}

bool CGuildMembersScreen::SubScreenHidden()
{
    return m_pHeaderGroup == nullptr || m_pHeaderGroup->GetPoppingState() == POPPED_OUT;
}

const NGuild::SMemberInfo* CGuildMembersScreen::RowMember(CBaseButton* button) const
{
    // Only a row in the list's visible area counts.
    if (m_pGuildInfo == nullptr || !GuildScreenParts::InVisibleRow(button, m_pList))
        return nullptr;
    const auto found = m_pGuildInfo->mMembers.find(GuildScreenParts::ButtonKey(button->GetName()));
    return found != m_pGuildInfo->mMembers.end() ? &found->second : nullptr;
}

void CGuildMembersScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr || m_pGuildInfo == nullptr)
        return;
    const std::string name = button->GetName();
    CGameSystemPointers* p = m_pGamePointers;
    if (name.find("Kick_") != std::string::npos)
    {
        const NGuild::SMemberInfo* target = RowMember(button);
        const NGuild::SMemberInfo* viewer = NGuild::GetMemberInfo(SignedInUserID(), *m_pGuildInfo);
        if (target == nullptr)
        {
            BR_ASSERT(false, "Failed to get their member info for kicking a guild member!");
            return;
        }
        if (viewer == nullptr)
            return;
        const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
        if (GuildMembersList::KickAllowedNow(viewer->ePermissions, now))
        {
            const eREACH_Availability reach =
                m_pApp != nullptr ? m_pApp->GetGoogleReachable() : static_cast<eREACH_Availability>(0);
            const std::string shown =
                CProfanityFilter::GetCensored(p ? p->m_pProfanityFilterConfig : nullptr, target->sStats.Name);
            SConfirmationScreenData data(
                nullptr,
                std::make_unique<KickMemberAction>(m_pEventManager, reach, m_pGuildInfo->sGuildID, target->sMemberID),
                "KICK PLAYER", StringHelper::Format("Are you sure you want to kick %s from the clan?", shown.c_str()));
            if (!CardPopupParts::OpenScreen(p, this, "ConfirmationScreen", &data, -10))
                data.action.reset();
            return;
        }
        SAlertScreenData alert(nullptr, LocText(m_pLoc, 159u), LocText(m_pLoc, 160u));
        CardPopupParts::OpenScreen(p, this, "AlertScreen", &alert, -10);
        return;
    }
    if (name.find("ViewProfile_") != std::string::npos)
    {
        const NGuild::SMemberInfo* member = RowMember(button);
        if (member == nullptr)
        {
            BR_ASSERT(false, "Failed to get their member info for viewing a profile!");
            return;
        }
        // The statistics popup takes its data over.
        auto* stats = new SPlayerStatsScreenData();
        stats->sStats = member->sStats;
        stats->bShowReplays = true;
        if (!CardPopupParts::OpenScreen(p, this, "PlayerStatsScreen", stats, -10))
            delete stats;
    }
}

void CGuildMembersScreen::HandleEvent(NGuild::CRemoveMemberResultEvent* event, bool& /*handled*/)
{
    if (m_pGuildInfo == nullptr)
        return;
    if (!event->bSuccess)
    {
        LOG_ERROR("Error removing member %s from current guild: %s", event->sMemberID.c_str(),
                  NGuild::EError::Serialise(event->eError).c_str());
        // The services decide; the player learns that the kick did not happen and why.
        SAlertScreenData alert(nullptr, "KICK PLAYER", NGuild::EError::GetHumanReadableMessage(event->eError));
        CardPopupParts::OpenScreen(m_pGamePointers, this, "AlertScreen", &alert, -10);
        return;
    }
    // 1. The kick counts towards the limit.
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
    NGuild::Session::MembersKicked.emplace(now, event->sMemberID);

    // 2. What the member was.
    const auto found = m_pGuildInfo->mMembers.find(event->sMemberID);
    const bool known = found != m_pGuildInfo->mMembers.end();
    const int32_t oldLevel = known ? found->second.ePermissions : static_cast<int32_t>(NGuild::EPermissions::MEMBER);
    const std::string oldText =
        NGuild::EPermissions::GetGuildRankFromPermissions(oldLevel) + ":" + std::to_string(oldLevel);
    const std::string memberName = known ? found->second.sStats.Name : std::string();

    // 3. Analytics.
    REZodedudadData data("clanMemberChange");
    data.AddPair("clan_id", m_pGuildInfo->sGuildID);
    data.AddPair("clan_status", NGuild::EStatus::GetDisplayString(m_pGuildInfo->eStatus));
    data.AddPair("members_count", static_cast<int>(m_pGuildInfo->uiNumMembers));
    data.AddPair("member_id", event->sMemberID);
    data.AddPair("old_permissions", oldText);
    data.AddPair("new_permissions", "UNKNOWN:0");
    data.AddPair("medallion_count", known ? static_cast<int>(found->second.sStats.MedallionsCurrent) : 0);
    data.AddPair("kicked", 1);
    data.AddPair("multi", 0);
    data.AddPair("kickedCount", static_cast<int>(NGuild::Session::MembersKicked.size()));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);

    // 4. The announcement, in the removed member's name.
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const std::string format = m_pLoc ? m_pLoc->GetText(153u) : std::string("%s");
    const std::string kicker = profile ? profile->GetName() : std::string();
    SendChatMessage(m_pGamePointers ? m_pGamePointers->m_pChatSystemManager : nullptr,
                    CChatMessage::eCHAT_AnnounceNegative, memberName, StringHelper::Format(format, kicker.c_str()),
                    oldLevel);

    // 5. Out of the record and the list; the hub hears of it.
    m_pGuildInfo->mMembers.erase(event->sMemberID);
    m_pGuildInfo->uiNumMembers = m_pGuildInfo->mMembers.size();
    RefreshMemberList(true);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<NGuild::CLocalGuildInfoModifiedEvent>(m_pGuildInfo->sGuildID));
}

void CGuildMembersScreen::HandleEvent(NGuild::CLocalGuildInfoUpdatedEvent* event, bool& /*handled*/)
{
    if (m_pGuildInfo == nullptr || event->pShownGuildInfo == nullptr)
        return;
    if (event->pShownGuildInfo->mMembers != m_pGuildInfo->mMembers)
        RefreshMemberList(true);
}

namespace
{
const CScreenRegistration kGuildMembersScreenRegistration("GuildMembersScreen", MakeScreen<CGuildMembersScreen>);
} // namespace
