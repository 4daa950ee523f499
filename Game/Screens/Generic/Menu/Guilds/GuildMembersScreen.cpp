#include "Game/Screens/Generic/Menu/Guilds/GuildMembersScreen.h"

#include <cmath>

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
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/ExplodedPoppingObject.h"
#include "Game/Objects/UI/ReactiveUI/ListItem.h"
#include "Game/Objects/UI/ReactiveUI/ReshapeableObject.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/KickMemberAction.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"

namespace
{
constexpr const char* kMembersRowFont = "vudadure_20_black_stroke";

// The key of a row button: the text after the first underscore.
std::string MembersRowKey(const std::string& name)
{
    const size_t underscore = name.find('_');
    return underscore == std::string::npos ? std::string() : name.substr(underscore + 1);
}

std::string MembersRankIcon(int32_t p)
{
    if ((p & 0x3F8) == 0x3F8)
        return "clans_leader_icon";
    if ((p & 0x3B8) == 0x3B8)
        return "clans_co_leader_icon";
    if ((p & 0x1B8) == 0x1B8)
        return "clans_officer_icon";
    return "clans_member_icon";
}

CExplodedPoppingObject* MembersGroup(CGameSystemPointers* pointers, CExplodedPoppingObject::ePoppingMode mode,
                                     CBasePositionableObject* parent)
{
    auto* group = new CExplodedPoppingObject(pointers, mode, 0.2f, POPPED_OUT, static_cast<TRANSITION_TYPE>(6),
                                             static_cast<TRANSITION_TYPE>(0), 0.2f);
    parent->AddChild(group);
    return group;
}
} // namespace

CGuildMembersScreen::CGuildMembersScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("GuildMembersScreen", pointers)
{
}

CGuildMembersScreen::~CGuildMembersScreen()
{
    if (m_pRoot != nullptr)
        m_pRoot->DeleteChildren();
}

void CGuildMembersScreen::Init(IScreenData* data)
{
    // 1. The base; nothing without the hub's data.
    CQuibsBaseScreen::Init(data);
    auto* subData = dynamic_cast<SGuildInfoSubScreenData*>(data);
    if (subData == nullptr)
    {
        BR_ASSERT(false, "CGuildMembersScreen - no screen data provided");
        return;
    }
    CGenericInfoSubScreen::Init(data);

    // 2. The hub's record and nodes.
    m_pGuildInfo = subData->pGuildInfo;
    m_pHubRoot = subData->pRootNode;
    m_vOverlayObjects = subData->vOverlayObjects;
    vObjects = subData->vOverlayObjects;
    m_pPlayerBox = subData->pPlayerBox;
    CObserver<NGuild::CRemoveMemberResultEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildInfoUpdatedEvent>::Subscribe(m_pEventManager);

    // 3. The fonts.
    for (const char* font : {"vudadure_44", kMembersRowFont, kMembersRowFont, "vudadure_24_black_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);

    // 4. The root, the groups, the list and its scroller.
    m_pRoot = std::make_unique<CBasePositionableObject>();
    m_pHeaderGroup = MembersGroup(m_pGamePointers, CExplodedPoppingObject::POP_RANDOM, m_pRoot.get());
    m_pRowsGroup = MembersGroup(m_pGamePointers, CExplodedPoppingObject::POP_IN_ORDER, m_pRoot.get());
    m_pList = new CUIList(m_pGamePointers, CVec2(), CVec2(100.0f, kRowHeight));
    m_pList->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pRoot->AddChild(m_pList);
    m_pScroller = std::make_shared<CUIListController_Scroller>(m_pGamePointers, false, true);
    m_pScroller->SetEnabled(false);
    m_pList->AddController(m_pScroller);

    // 5. The rows, or the loading row.
    if (m_pPlayerBox != nullptr)
    {
        const CVec2 size = m_pPlayerBox->GetWH();
        const CVec2 centre = m_pPlayerBox->GetXYConcat();
        UpdateListSpatial(SRect{centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, size.x, size.y});
    }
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
    CQuibsBaseScreen::Uninit();
    if (m_pRoot != nullptr)
    {
        m_pRoot->DeleteChildren();
        m_pRoot.reset();
    }
    m_pList = nullptr;
    m_pHeaderGroup = nullptr;
    m_pRowsGroup = nullptr;
}

void CGuildMembersScreen::UpdateListSpatial(SRect area)
{
    if (m_pList == nullptr)
        return;
    // 1. Centred in the area, a little inside it.
    const CVec2 size(area.width - 5.0f, area.height - 4.0f);
    m_pList->SetXY(area.x + area.width / 2.0f, area.y + area.height / 2.0f);
    m_pList->SetWH(size);
    // 2. Clipped to the area.
    m_pList->SetScissor(true, CVec2(-1.0f, -0.1f), size + CVec2(2.0f, 0.2f));
    // 3. The rows take the width.
    for (CUIListItem* item : m_pList->GetItems())
        item->SetWH(CVec2(size.x, kRowHeight));
}

void CGuildMembersScreen::RefreshMemberList(bool pad)
{
    if (m_pList == nullptr || m_pGuildInfo == nullptr)
        return;
    // 1. The old rows go.
    m_pScroller->SetEnabled(true);
    m_pRowsGroup->DeleteItems();
    m_pList->DeleteItems(true);

    // 2. The members in order, applicants left out; 3. the lights only in the player's clan.
    const std::vector<const NGuild::SMemberInfo*> members = GuildMembersList::ListedMembers(*m_pGuildInfo);
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool ownClan = profile != nullptr && profile->GetActiveGuildID() == m_pGuildInfo->sGuildID;

    // 4. One row each.
    unsigned position = 1;
    for (const NGuild::SMemberInfo* member : members)
        m_pList->AddItem(CreateMemberInfo(*member, position++, ownClan));

    // 5. Empty rows fill the visible area.
    const CVec2 rowSize(m_pList->GetW(), kRowHeight);
    const size_t visibleRows = static_cast<size_t>(std::ceil(m_pList->GetH() / kRowHeight));
    if (!members.empty() && pad)
    {
        while (m_pList->GetItems().size() < visibleRows)
            m_pList->AddItem(new CUIListItem(rowSize));
    }
    // 6. From the top.
    m_pScroller->SetScroll(CVec2(0.0f, m_pList->GetContentsWH().y));
}

ReactiveUI::CListItem* CGuildMembersScreen::CreateMemberInfo(const NGuild::SMemberInfo& member, unsigned position,
                                                             bool ownClan)
{
    CGameSystemPointers* p = m_pGamePointers;
    const CVec2 rowSize(m_pList->GetW(), kRowHeight);
    auto* row = new ReactiveUI::CListItem(rowSize);
    auto* content = new ReactiveUI::ReshapeableContainer();
    row->AddChild(content);
    row->m_pContent = content;
    const auto cell = [&](CVec2 base, float grow, float shrink, bool scaled, float left, float right)
    {
        auto* item = new ReactiveUI::ReshapeableObject(base, grow, shrink, scaled);
        item->m_fLeftMargin = left;
        item->m_fRightMargin = right;
        content->AddItem(item);
        return item;
    };

    // 1. The online light: only for the player's own clan. The status dot itself is not built
    // yet, so the cell keeps its place with the offline light.
    if (ownClan)
    {
        ReactiveUI::ReshapeableObject* light = cell(CVec2(8.0f, 8.0f), 0.0f, 0.0f, false, 3.0f, 4.0f);
        CardPopupParts::Sprite(p, "clans_sheet", "member_light_offline", light);
    }

    // 2. The rank bar and the profile button.
    const CVec2 barSize(rowSize.x - 22.0f, kRowHeight);
    ReactiveUI::ReshapeableObject* bar = cell(barSize, 1.0f, 1.0f, true, 0.0f, 0.0f);
    static const char* const kBars[] = {"gold_bar.json", "silver_bar.json", "bronze_bar.json"};
    if (position >= 1 && position <= 3)
    {
        CCompoundSprite* layout = CardPopupParts::Layout(p, "Assets/JSON/UILayout/Clans/", kBars[position - 1], bar);
        if (layout->GetW() > 0.0f)
            layout->SetScaleX(barSize.x / layout->GetW());
    }
    auto* profileButton =
        new CColouredButton(p ? p->m_pInput : nullptr, StringHelper::Format("ViewProfile_%s", member.sMemberID.c_str()),
                            CVec2(), barSize, false);
    profileButton->SetColour(CRGBA(255, 255, 255, 0), COLOURED_CORNER_ALL);
    profileButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    bar->AddChild(profileButton);
    for (float y : {-kRowHeight / 2.0f, kRowHeight / 2.0f})
        CardPopupParts::Quad(bar, CVec2(0.0f, y), CVec2(rowSize.x + 50.0f, 2.0f), CRGBA(0, 4, 36, 255));

    // 3. The name.
    ReactiveUI::ReshapeableObject* name = cell(CVec2(50.0f, kRowHeight), 1.0f, 1.0f, false, 5.0f, 2.0f);
    CardPopupParts::Text(p, kMembersRowFont, member.sStats.Name, name, CVec2(), SPRITE_ALIGNMENT_LEFT);

    // 4. The keys.
    ReactiveUI::ReshapeableObject* score = cell(CVec2(75.0f, kRowHeight), 0.0f, 0.0f, false, 2.0f, 2.0f);
    CFontManager* fonts = p ? p->m_pFontManager : nullptr;
    auto* keys =
        new CValueDisplay(member.iScore, fonts ? fonts->GetFont(kMembersRowFont) : nullptr, p, SPRITE_ALIGNMENT_RIGHT,
                          SPRITE_ALIGNMENT_RIGHT, static_cast<CValueDisplay::eValueDisplayType>(11), "", "", false);
    keys->SetX(-75.0f);
    score->AddChild(keys);

    // 5. The rank; 6. the kick button when the viewer may remove this member.
    const NGuild::SMemberInfo* viewer = NGuild::GetMemberInfo(SignedInUserID(), *m_pGuildInfo);
    const bool kick = GuildMembersList::CanKick(viewer, member);
    ReactiveUI::ReshapeableObject* rank = cell(CVec2(75.0f, kRowHeight), 0.0f, 0.0f, false, 2.0f, kick ? 2.0f : 24.0f);
    CardPopupParts::Sprite(p, "clans_sheet", MembersRankIcon(member.ePermissions), rank, CVec2(-70.0f, 0.0f));
    CardPopupParts::Text(p, kMembersRowFont, NGuild::EPermissions::GetGuildRankFromPermissions(member.ePermissions),
                         rank, CVec2(-60.0f, 0.0f), SPRITE_ALIGNMENT_LEFT);
    if (kick)
    {
        ReactiveUI::ReshapeableObject* kickCell = cell(CVec2(16.0f, kRowHeight), 0.0f, 0.0f, false, 3.0f, 3.0f);
        CardPopupParts::SpriteButton(p, this, StringHelper::Format("Kick_%s", member.sMemberID.c_str()), "clans_sheet",
                                     "clans_remove_icon", kickCell, CVec2());
    }

    row->SetWH(rowSize);
    m_pRowsGroup->AddItem(content);
    return row;
}

CUIListItem* CGuildMembersScreen::CreateLoadingItem()
{
    auto* item = new CUIListItem(CVec2(m_pList->GetW(), kRowHeight));
    CardPopupParts::Text(m_pGamePointers, kMembersRowFont, "LOADING CLAN MEMBERS...", item, CVec2());
    return item;
}

void CGuildMembersScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    if (m_pRoot == nullptr)
        return;
    if (m_pHubRoot != nullptr)
        m_pRoot->SetY(m_pHubRoot->GetXYConcat().y);
    m_pRoot->Process_r(time);
    if (m_pPlayerBox != nullptr)
    {
        const CVec2 size = m_pPlayerBox->GetWH();
        const CVec2 centre = m_pPlayerBox->GetXYConcat();
        UpdateListSpatial(SRect{centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, size.x, size.y});
    }
    if (!m_bRowsPopped && m_pList != nullptr && !m_pList->GetItems().empty())
    {
        m_pRowsGroup->PopIn(0.0f);
        m_bRowsPopped = true;
    }
}

void CGuildMembersScreen::Input(const SGameTime& time)
{
    InputAll(time);
    if (m_pList != nullptr)
        m_pList->Input(time, true);
}

void CGuildMembersScreen::Draw()
{
    if (m_pRoot != nullptr)
        m_pRoot->Draw(true);
    for (CBasePositionableObject* object : m_vOverlayObjects)
    {
        if (object != nullptr)
            object->Draw(true);
    }
}

void CGuildMembersScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    HandleButton(button);
}

void CGuildMembersScreen::HideSubScreen()
{
    if (m_pHeaderGroup != nullptr)
        m_pHeaderGroup->PopOut(0.0f);
    if (m_pRowsGroup != nullptr)
        m_pRowsGroup->PopOut(0.0f);
}

bool CGuildMembersScreen::SubScreenHidden()
{
    return m_pHeaderGroup == nullptr || m_pHeaderGroup->GetPoppingState() == POPPED_OUT;
}

std::string CGuildMembersScreen::SignedInUserID() const
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    return session ? session->GetUserDetails().brapiID : std::string();
}

const NGuild::SMemberInfo* CGuildMembersScreen::RowMember(CBaseButton* button) const
{
    // Only a row in the list's visible area counts.
    auto* node = dynamic_cast<CBasePositionableObject*>(button);
    if (node == nullptr || m_pList == nullptr || m_pGuildInfo == nullptr)
        return nullptr;
    const CUIListItem* row = node->GetAncestorByType<CUIListItem>();
    if (row == nullptr || row->GetList() != m_pList || !row->IsInListArea())
        return nullptr;
    const auto found = m_pGuildInfo->mMembers.find(MembersRowKey(button->GetName()));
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
                nullptr, new KickMemberAction(m_pEventManager, reach, m_pGuildInfo->sGuildID, target->sMemberID),
                "KICK PLAYER", StringHelper::Format("Are you sure you want to kick %s from the clan?", shown.c_str()));
            if (!CardPopupParts::OpenScreen(p, this, "ConfirmationScreen", &data, -10))
                delete data.action;
            return;
        }
        SAlertScreenData alert(nullptr, m_pLoc ? m_pLoc->GetText(159u) : std::string(),
                               m_pLoc ? m_pLoc->GetText(160u) : std::string());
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
        m_pEventManager->SendEvent(new NGuild::CLocalGuildInfoModifiedEvent(m_pGuildInfo->sGuildID));
}

void CGuildMembersScreen::HandleEvent(NGuild::CLocalGuildInfoUpdatedEvent* event, bool& /*handled*/)
{
    if (m_pGuildInfo == nullptr || event->pShownGuildInfo == nullptr)
        return;
    if (event->pShownGuildInfo->mMembers != m_pGuildInfo->mMembers)
        RefreshMemberList(true);
}
