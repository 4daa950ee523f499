#include "Game/Screens/Generic/Menu/Guilds/GuildManagementScreen.h"

#include <memory>
#include <algorithm>
#include <cmath>
#include <strings.h>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/ReactiveUI/ListItem.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableObject.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildRowBuilder.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kManageRowFont = "vudadure_20_black_stroke";
constexpr const char* kManageButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr int32_t kCoLeaderMask = 0x3B8;
constexpr int32_t kLeaderMask = 0x3F8;

bool Has(int32_t level, int32_t bits)
{
    return (level & bits) == bits;
}

// Whether the name holds the prefix and is more than the prefix.
bool NameHas(const std::string& name, const char* prefix)
{
    return name.find(prefix) != std::string::npos && name != prefix;
}

std::string ManageRankIcon(int32_t level)
{
    switch (level)
    {
    case 1016:
        return "clans_leader_icon";
    case 952:
        return "clans_co_leader_icon";
    case 440:
        return "clans_officer_icon";
    case 8:
        return "clans_member_icon";
    default:
        return std::string();
    }
}

// The applicant's best world badge: the first "WORLD" one, replaced by a later one of smaller rank.
const NBadges::SBadgeWinData* BestWorldBadge(const std::vector<NBadges::SBadgeWinData>& badges)
{
    const NBadges::SBadgeWinData* best = nullptr;
    for (const NBadges::SBadgeWinData& badge : badges)
    {
        if (badge.type != "WORLD")
            continue;
        if (best == nullptr || badge.rank < best->rank)
            best = &badge;
    }
    return best;
}

const GuildScreenParts::SButtonFrames kRowGreen{"clans_sheet", "clans_rect_button", "clans_rect_button_pressed",
                                                "clans_rect_button_greyed"};
const GuildScreenParts::SButtonFrames kRowRed{"clans_sheet", "clans_rect_button_red", "clans_rect_button_red_pressed",
                                              "clans_rect_button_greyed"};
const GuildScreenParts::SButtonFrames kBarGreen{"clans_sheet", "clans_bottom_button", "clans_bottom_button_pressed",
                                                "clans_bottom_button_greyed"};
const GuildScreenParts::SButtonFrames kBarRed{"clans_sheet", "clans_bottom_button_red",
                                              "clans_bottom_button_red_pressed", "clans_bottom_button_greyed"};
} // namespace

CGuildManagementScreen::CGuildManagementScreen(CGameSystemPointers* pointers)
    : CGuildHubSubScreen("GuildManagementScreen", pointers)
{
}

CGuildManagementScreen::~CGuildManagementScreen() = default;

bool CGuildManagementScreen::sort_by_rank_score_descending(const NGuild::SMemberInfo* a, const NGuild::SMemberInfo* b)
{
    if (a->ePermissions != b->ePermissions)
        return a->ePermissions > b->ePermissions;
    if (a->iScore != b->iScore)
        return a->iScore > b->iScore;
    return strcasecmp(a->sStats.Name.c_str(), b->sStats.Name.c_str()) < 0;
}

// --- Set-up ---

void CGuildManagementScreen::Init(IScreenData* data)
{
    // 1. The base and the hub's record and nodes; nothing without them. 2. The observers.
    if (!InitFromHub(data))
        return;
    CObserver<NGuild::CLocalGuildInfoUpdatedEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CAcceptMemberResultEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CAcceptMemberMultiResultEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CAddPermissionsResultEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CRemovePermissionsResultEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CUpdateOwnerResultEvent>::Subscribe(m_pEventManager);

    // 3. The fonts and the badge sheet.
    for (const char* font : {"vudadure_44", kManageRowFont, kManageRowFont, kManageButtonFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "reward_badges");

    // 4. The root, the popping group, the list and its scroller.
    CreateRoot();
    m_pPoppingGroup = AddGroup(CExplodedPoppingObject::POP_RANDOM);
    m_pList = AddRowList();
    m_pScroller = GuildScreenParts::AddListScroller(m_pGamePointers, m_pList, true);

    // 5. The bottom bar and its three buttons.
    const float screenH = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    m_pBottomBar = m_pPoppingGroup->AddChild(std::make_unique<CBasePositionableObject>());
    m_pBottomBar->SetY(screenH - 25.0f);
    m_pBottomBar->SetX(BottomBarX());
    const struct
    {
        const char* name;
        float x;
        const GuildScreenParts::SButtonFrames* frames;
        const char* label;
    } bar[] = {{"ChangeState", -100.0f, &kBarGreen, "PENDING"},
               {"AcceptAll", 0.0f, &kBarGreen, "APPROVE ALL"},
               {"DeclineAll", 100.0f, &kBarRed, "REJECT ALL"}};
    for (const auto& entry : bar)
    {
        CTextObject* label = nullptr;
        CSpriteChangeButton* button =
            GuildScreenParts::LabelledButton(m_pGamePointers, this, entry.name, *entry.frames, entry.label, -4.0f,
                                             m_pBottomBar, CVec2(entry.x, 0.0f), &label);
        if (m_pSwitchLabel == nullptr)
            m_pSwitchLabel = label;
        m_BottomButtons[entry.name] = button;
        m_pPoppingGroup->AddItem(button);
    }
    CSpriteChangeButton* change = m_BottomButtons["ChangeState"];

    // 6. The applicants badge on the switch.
    const CVec2 half(change->GetW() * change->GetScale().x / 2.0f, change->GetH() * change->GetScale().y / 2.0f);
    m_pBadgeCircle = CardPopupParts::Sprite(m_pGamePointers, "lobby_screen", "notification_circle", change,
                                            CVec2(std::round(10.0f - half.x), std::round(5.0f - half.y)));
    m_pBadgeCircle->SetScale(0.5f, 0.5f);
    m_pBadgeText =
        CardPopupParts::Text(m_pGamePointers, "vudadure_36",
                             StringHelper::Format("%lu", static_cast<unsigned long>(m_pGuildInfo->uiNumMembers)),
                             m_pBadgeCircle, CVec2(3.0f, -1.0f));

    // 7. The rows, or the loading row.
    FitListToPlayerBox(m_pList);
    RefreshMemberList(false, true);
    if (m_pList->GetItems().empty())
        m_pList->AddItem(CreateTextItem("LOADING PENDING APPLICATIONS..."));

    // 8. In it pops.
    m_pPoppingGroup->PopIn(0.0f);
}

void CGuildManagementScreen::Uninit()
{
    CObserver<NGuild::CLocalGuildInfoUpdatedEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CAcceptMemberResultEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CAcceptMemberMultiResultEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CAddPermissionsResultEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CRemovePermissionsResultEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CUpdateOwnerResultEvent>::Unsubscribe(m_pEventManager);
    UninitScene();
    m_pList = nullptr;
    m_pPoppingGroup = nullptr;
    m_pBottomBar = nullptr;
    m_BottomButtons.clear();
    m_pSwitchLabel = nullptr;
    m_pBadgeCircle = nullptr;
    m_pBadgeText = nullptr;
}

// --- Rows ---

void CGuildManagementScreen::UpdateListSpatial(SRect area)
{
    GuildScreenParts::FitListToArea(m_pList, area);
}

void CGuildManagementScreen::RefreshMemberList(bool addEmptyRow, bool pad)
{
    if (m_pList == nullptr || m_pGuildInfo == nullptr)
        return;
    // 1. The old rows leave the group (the bottom buttons stay), then go.
    GuildScreenParts::DeleteRows(m_pList, m_pPoppingGroup);

    // 2. The view's entries in row order.
    const int32_t mask = m_eState == MEMBERS ? NGuild::EPermissions::MEMBER : NGuild::EPermissions::PENDING;
    std::vector<const NGuild::SMemberInfo*> matched;
    for (const auto& [id, member] : m_pGuildInfo->mMembers)
    {
        if (Has(member.ePermissions, mask))
            matched.push_back(&member);
    }
    std::sort(matched.begin(), matched.end(), &CGuildManagementScreen::sort_by_rank_score_descending);
    for (const NGuild::SMemberInfo* member : matched)
        m_pList->AddItem(CreateMemberInfo(*member));

    // 3. The bottom buttons.
    const bool rows = !m_pList->GetItems().empty();
    const bool applicants = m_eState == APPLICANTS;
    m_BottomButtons["AcceptAll"]->SetDisabled(!rows || !applicants ||
                                              m_pGuildInfo->uiNumMembers >= m_pGuildInfo->uiMaxMembers);
    m_BottomButtons["DeclineAll"]->SetDisabled(!rows || !applicants);

    // 4. The empty row.
    if (matched.empty() && addEmptyRow)
        m_pList->AddItem(CreateTextItem("THERE ARE NO PENDING APPLICATIONS..."));

    // 5. One row more than fits; 6. from the top.
    if (!matched.empty() && pad)
        GuildScreenParts::PadWithBlankRows(m_pList, GuildScreenParts::VisibleRows(*m_pList, true) + 1);
    GuildScreenParts::ScrollToTop(*m_pScroller, m_pList);
}

void CGuildManagementScreen::ChangeState(State state)
{
    m_eState = state;
    if (m_pSwitchLabel != nullptr)
        m_pSwitchLabel->SetText(state == MEMBERS ? "PENDING" : "MEMBERS");
    if (m_pBadgeCircle != nullptr)
        m_pBadgeCircle->m_bVisible = state == MEMBERS;
    RefreshMemberList(true, true);
}

int32_t CGuildManagementScreen::ViewerPermissions() const
{
    const NGuild::SMemberInfo* viewer = m_pGuildInfo ? NGuild::GetMemberInfo(SignedInUserID(), *m_pGuildInfo) : nullptr;
    return viewer != nullptr ? viewer->ePermissions : 0;
}

ReactiveUI::CListItem* CGuildManagementScreen::CreateMemberInfo(const NGuild::SMemberInfo& member)
{
    CGameSystemPointers* p = m_pGamePointers;
    CGuildRowBuilder row(p, *m_pList);
    const CVec2 rowSize = row.RowSize();
    ReactiveUI::ReshapeableContainer* content = row.Content();
    const auto cell = [&row](CVec2 base, float grow, float shrink, float left, float right)
    { return row.Cell(base, grow, shrink, false, left, right); };
    const int32_t m = member.ePermissions;
    const int32_t v = ViewerPermissions();
    const bool applicant = (m & NGuild::EPermissions::PENDING) != 0;
    const bool membersView = m_eState == MEMBERS;

    // 1. The invisible profile button, outside the layout.
    const int W = CGlobalVariables::Instance()->screenWidth.load();
    row.InvisibleButton(content, StringHelper::Format("ViewProfile_%s", member.sMemberID.c_str()),
                        CVec2(static_cast<float>((150 - W) / 4), 0.0f),
                        CVec2(static_cast<float>((W - 150) / 2 + 20), 20.0f), this);

    // 2.1 The online light.
    row.OnlineLight(member);

    // 2.2 The name.
    ReactiveUI::ReshapeableObject* name = cell(CVec2(100.0f, kRowHeight), 1.0f, 1.0f, 5.0f, 2.0f);
    CardPopupParts::Text(p, kManageRowFont, member.sStats.Name, name, CVec2(), SPRITE_ALIGNMENT_LEFT);

    // 2.3 The applicant's world badge, when the clan asks for one.
    const NBadges::SBadgeWinData& minimum = m_pGuildInfo->sMetadata.MinBadge;
    if (applicant && !minimum.id.empty() && minimum.id != "no_badge")
    {
        if (const NBadges::SBadgeWinData* best = BestWorldBadge(member.sStats.Badges))
        {
            CFontManager* fonts = p ? p->m_pFontManager : nullptr;
            if (CBasePositionableObject* display = NBadges::GetBadgeDisplayObj(
                    *best, p, fonts ? fonts->GetFont("vudadure_20") : nullptr, 1, 0, best->cc, false))
                cell(CVec2(kRowHeight, kRowHeight), 0.0f, 0.0f, 7.0f, 3.0f)->AddChild(display);
        }
    }

    // 2.4 The keys.
    if (m > 7)
    {
        row.Keys(cell(CVec2(75.0f, kRowHeight), 0.0f, 0.0f, 2.0f, 2.0f), member.iScore, kManageRowFont,
                 SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_RIGHT, -75.0f);
    }

    // 2.5 The rank icon, for the five levels only.
    const std::string icon = ManageRankIcon(m);
    if (membersView && !icon.empty())
        CardPopupParts::Sprite(p, "clans_sheet", icon, cell(CVec2(10.0f, kRowHeight), 0.0f, 0.0f, 2.0f, 5.0f));

    // 2.6 and 2.7 The two buttons, with their states.
    bool firstDisabled = false;
    bool secondDisabled = false;
    if (membersView)
    {
        firstDisabled =
            !Has(v, 0x100) || !(Has(v, kCoLeaderMask) || m != 440) || !(Has(v, kLeaderMask) || m != 952) || m == 1016;
        secondDisabled = !Has(v, 0x80) || m == 8 || m == 1016 || (m == 952 && !Has(v, kLeaderMask));
    }
    else
    {
        firstDisabled = m_pGuildInfo->bFull || !Has(v, 0x10);
        secondDisabled = !Has(v, 0x10);
    }
    const std::string firstName = (applicant ? "Accept_" : "Promote_") + member.sMemberID;
    const std::string secondName = (applicant ? "Decline_" : "Demote_") + member.sMemberID;
    for (int which = 0; which < 2; ++which)
    {
        CSpriteChangeButton* button = GuildScreenParts::LabelledButton(
            p, this, which == 0 ? firstName : secondName, which == 0 ? kRowGreen : kRowRed,
            which == 0 ? (applicant ? "APPROVE" : "PROMOTE") : (applicant ? "REJECT" : "DEMOTE"), -4.0f, nullptr,
            CVec2());
        cell(CVec2(button->GetW(), kRowHeight), 0.0f, 0.0f, 2.0f, 2.0f)->AddChild(button);
        button->SetDisabled(which == 0 ? firstDisabled : secondDisabled);
    }

    // 4. The separators.
    row.Edges(content, 2.0f * rowSize.x);
    return row.Finish(m_pPoppingGroup);
}

CUIListItem* CGuildManagementScreen::CreateTextItem(const std::string& text)
{
    return GuildScreenParts::MessageRow(m_pGamePointers, *m_pList, kManageRowFont, text);
}

CSpriteChangeButton* CGuildManagementScreen::GetBottomButton(const std::string& name) const
{
    const auto found = m_BottomButtons.find(name);
    return found != m_BottomButtons.end() ? found->second : nullptr;
}

std::vector<std::string> CGuildManagementScreen::ApplicantIDs() const
{
    std::vector<std::string> ids;
    for (const auto& [id, member] : m_pGuildInfo->mMembers)
    {
        if ((member.ePermissions & NGuild::EPermissions::PENDING) != 0)
            ids.push_back(id);
    }
    return ids;
}

// --- Per frame ---

float CGuildManagementScreen::BottomBarX() const
{
    // The hub places its content box and strip inset by their middles: the bar stands under the
    // box's middle, and at least 150 points from the strip's left end so the left button stays on it.
    float x = m_pBottomBar != nullptr ? m_pBottomBar->GetX() : 0.0f;
    if (m_pPlayerBox != nullptr)
        x = m_pPlayerBox->GetXYConcat().x;
    if (m_pStripInset != nullptr)
    {
        const float stripLeft = m_pStripInset->GetXYConcat().x - m_pStripInset->GetW() / 2.0f;
        x = std::max(x, stripLeft + 150.0f);
    }
    return x;
}

void CGuildManagementScreen::Process(const SGameTime& time)
{
    if (!ProcessScene(time))
        return;
    if (m_pPlayerBox != nullptr)
    {
        UpdateListSpatial(GuildScreenParts::WorldRect(*m_pPlayerBox));
        m_pBottomBar->SetX(BottomBarX());
    }
    // The applicants view opens only in a clan that admits by request.
    if (CSpriteChangeButton* change = GetBottomButton("ChangeState"))
        change->SetDisabled(m_eState == MEMBERS && m_pGuildInfo->eStatus != NGuild::EStatus::FILTERED);
    unsigned long waiting = 0;
    for (const auto& [id, member] : m_pGuildInfo->mMembers)
        waiting += member.ePermissions == NGuild::EPermissions::PENDING ? 1 : 0;
    if (m_pBadgeText != nullptr)
        m_pBadgeText->SetText(StringHelper::Format("%lu", waiting));
    if (m_eState == MEMBERS && m_pBadgeCircle != nullptr)
        m_pBadgeCircle->m_bVisible = waiting != 0;
}

bool CGuildManagementScreen::SubScreenHidden()
{
    return m_pPoppingGroup == nullptr || m_pPoppingGroup->GetPoppingState() == POPPED_OUT;
}

// --- Requests ---

namespace
{
eREACH_Availability ManageReachability(CApp* app)
{
    return app != nullptr ? app->GetGoogleReachable() : static_cast<eREACH_Availability>(0);
}
} // namespace

uint32_t CGuildManagementScreen::RequestAcceptMember(const std::string& memberID, bool accept)
{
    return NGuild::AcceptMember(m_pEventManager, ManageReachability(m_pApp), m_pGuildInfo->sGuildID, memberID, accept);
}

uint32_t CGuildManagementScreen::RequestAcceptMemberMulti(const std::vector<std::string>& memberIDs, bool accept)
{
    return NGuild::AcceptMemberMulti(m_pEventManager, ManageReachability(m_pApp), m_pGuildInfo->sGuildID, memberIDs,
                                     accept);
}

uint32_t CGuildManagementScreen::RequestAddPermissions(const std::string& memberID, int32_t level)
{
    return NGuild::AddPermissions(m_pEventManager, ManageReachability(m_pApp), m_pGuildInfo->sGuildID, memberID, level);
}

uint32_t CGuildManagementScreen::RequestRemovePermissions(const std::string& memberID, int32_t bits)
{
    return NGuild::RemovePermissions(m_pEventManager, ManageReachability(m_pApp), m_pGuildInfo->sGuildID, memberID,
                                     bits);
}

uint32_t CGuildManagementScreen::RequestUpdateOwner(const std::string& newOwnerID, int32_t oldOwnerLevel)
{
    return NGuild::UpdateOwner(m_pEventManager, ManageReachability(m_pApp), m_pGuildInfo->sGuildID, newOwnerID,
                               oldOwnerLevel);
}

// --- Buttons ---

NGuild::SMemberInfo* CGuildManagementScreen::RowMember(CBaseButton* button) const
{
    auto* node = dynamic_cast<CBasePositionableObject*>(button);
    if (node == nullptr || m_pList == nullptr || m_pGuildInfo == nullptr)
        return nullptr;
    const CUIListItem* row = node->GetAncestorByType<CUIListItem>();
    if (row == nullptr || row->GetList() != m_pList || !row->IsInListArea())
        return nullptr;
    const auto found = m_pGuildInfo->mMembers.find(GuildScreenParts::ButtonKey(button->GetName()));
    return found != m_pGuildInfo->mMembers.end() ? &found->second : nullptr;
}

void CGuildManagementScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr || m_pGuildInfo == nullptr)
        return;
    const std::string name = button->GetName();
    if (NameHas(name, "Accept_"))
    {
        if (const NGuild::SMemberInfo* member = RowMember(button))
            RequestAcceptMember(member->sMemberID, true);
    }
    else if (name == "AcceptAll" || name == "DeclineAll")
    {
        const std::vector<std::string> ids = ApplicantIDs();
        if (!ids.empty())
            RequestAcceptMemberMulti(ids, name == "AcceptAll");
    }
    else if (NameHas(name, "Decline_"))
    {
        // The applicant stays listed until the service has answered.
        const NGuild::SMemberInfo* member = RowMember(button);
        if (member == nullptr)
            return;
        const std::string id = member->sMemberID;
        m_sDecliningNow = id;
        const uint32_t request = RequestAcceptMember(id, false);
        if (!m_sDecliningNow.empty())
            m_PendingDeclines[request] = id;
        m_sDecliningNow.clear();
    }
    else if (NameHas(name, "Promote_"))
    {
        const NGuild::SMemberInfo* member = RowMember(button);
        if (member == nullptr)
            return;
        if (member->ePermissions == 8)
            RequestAddPermissions(member->sMemberID, 440);
        else if (member->ePermissions == 440)
            RequestAddPermissions(member->sMemberID, 952);
        else if (member->ePermissions == 952 || member->ePermissions == 1016)
        {
            SConfirmationScreenData data(this, nullptr, LocText(m_pLoc, 138u), LocText(m_pLoc, 139u));
            data.buttonNameSuffix = StringHelper::Format("_PromoteToOwner_%s", member->sMemberID.c_str());
            CardPopupParts::OpenScreen(m_pGamePointers, this, "ConfirmationScreen", &data, -5);
        }
    }
    else if (NameHas(name, "ConfirmYes_PromoteToOwner_"))
    {
        const std::string marker = "_PromoteToOwner_";
        const std::string id = name.substr(name.find(marker) + marker.size());
        m_bOwnerCallNow = true;
        const uint32_t request = RequestUpdateOwner(id, 952);
        if (m_bOwnerCallNow)
            m_OwnerRequests.insert(request);
        m_bOwnerCallNow = false;
    }
    else if (NameHas(name, "Demote_"))
    {
        const NGuild::SMemberInfo* member = RowMember(button);
        if (member == nullptr)
            return;
        const int32_t old = member->ePermissions;
        const int32_t lower = old == 440 ? 8 : old == 952 ? 440 : old == 1016 ? 952 : -1;
        if (lower >= 0)
            RequestRemovePermissions(member->sMemberID, old ^ lower);
    }
    else if (NameHas(name, "ViewProfile_"))
    {
        const NGuild::SMemberInfo* member = RowMember(button);
        if (member == nullptr)
        {
            BR_ASSERT(false, "Failed to get their member info for viewing a profile!");
            return;
        }
        // The stats screen owns the record it is opened with.
        auto stats = std::make_unique<SPlayerStatsScreenData>();
        stats->sStats = member->sStats;
        stats->bShowReplays = true;
        if (CardPopupParts::OpenScreen(m_pGamePointers, this, "PlayerStatsScreen", stats.get(), -10))
            stats.release();
    }
    else if (name == "ChangeState")
    {
        ChangeState(m_eState == APPLICANTS ? MEMBERS : APPLICANTS);
    }
}

// --- Results ---

void CGuildManagementScreen::SendError(const std::string& message, NGuild::EError::Enum error)
{
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<NGuild::CLocalGuildErrorEvent>(message, error, std::string()));
}

void CGuildManagementScreen::Announce(CChatMessage::eChatMessageType type, const std::string& name,
                                      const std::string& text, int32_t rank)
{
    RefreshMemberList(true, true);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<NGuild::CLocalGuildInfoModifiedEvent>(m_pGuildInfo->sGuildID));
    SendChatMessage(m_pGamePointers ? m_pGamePointers->m_pChatSystemManager : nullptr, type, name, text, rank);
}

void CGuildManagementScreen::ApplyDecline(const std::string& memberID)
{
    const auto found = m_pGuildInfo->mMembers.find(memberID);
    if (found == m_pGuildInfo->mMembers.end())
        return;
    const std::string oldText = GuildScreenParts::PermissionText(found->second.ePermissions);
    const uint64_t medallions = found->second.sStats.MedallionsCurrent;
    m_pGuildInfo->mMembers.erase(found);
    m_pGuildInfo->uiNumMembers = m_pGuildInfo->mMembers.size();
    GuildScreenParts::SendMemberChange(*m_pGuildInfo, memberID, oldText, GuildScreenParts::PermissionText(0),
                                       medallions, 1, 0);
    RefreshMemberList(true, true);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<NGuild::CLocalGuildInfoModifiedEvent>(m_pGuildInfo->sGuildID));
}

void CGuildManagementScreen::HandleEvent(NGuild::CAcceptMemberResultEvent* event, bool& /*handled*/)
{
    if (m_pGuildInfo == nullptr)
        return;
    // A decline's answer: during its own call (a failed check) or later by its number.
    std::string declined;
    if (!m_sDecliningNow.empty())
        declined.swap(m_sDecliningNow);
    else if (const auto found = m_PendingDeclines.find(event->uiRequestID); found != m_PendingDeclines.end())
    {
        declined = found->second;
        m_PendingDeclines.erase(found);
    }
    if (!event->bSuccess)
    {
        SendError("Error modifying clan.", event->eError);
        return;
    }
    if (!declined.empty())
    {
        ApplyDecline(declined);
        return;
    }
    NGuild::SMemberInfo* member = NGuild::GetMemberInfo(event->sMemberID, *m_pGuildInfo);
    if (member == nullptr)
        return;
    const std::string oldText = GuildScreenParts::PermissionText(member->ePermissions);
    member->ePermissions = NGuild::EPermissions::MEMBER;
    GuildScreenParts::SendMemberChange(*m_pGuildInfo, member->sMemberID, oldText, GuildScreenParts::PermissionText(8),
                                       member->sStats.MedallionsCurrent, 0, 0);
    Announce(CChatMessage::eCHAT_AnnouncePositive, member->sStats.Name, LocText(m_pLoc, 147u), 8);
}

void CGuildManagementScreen::HandleEvent(NGuild::CAcceptMemberMultiResultEvent* event, bool& /*handled*/)
{
    if (m_pGuildInfo == nullptr)
        return;
    if (!event->bSuccess)
    {
        SendError("Error modifying clan.", event->eError);
        return;
    }
    unsigned long accepted = 0;
    for (const std::string& id : event->vAccepted)
    {
        NGuild::SMemberInfo* member = NGuild::GetMemberInfo(id, *m_pGuildInfo);
        if (member == nullptr)
            continue;
        const std::string oldText = GuildScreenParts::PermissionText(member->ePermissions);
        member->ePermissions = NGuild::EPermissions::MEMBER;
        ++accepted;
        GuildScreenParts::SendMemberChange(*m_pGuildInfo, id, oldText, GuildScreenParts::PermissionText(8),
                                           member->sStats.MedallionsCurrent, 0, 1);
    }
    for (const std::string& id : event->vRejected)
    {
        const auto found = m_pGuildInfo->mMembers.find(id);
        if (found == m_pGuildInfo->mMembers.end())
            continue;
        const std::string oldText = GuildScreenParts::PermissionText(found->second.ePermissions);
        const uint64_t medallions = found->second.sStats.MedallionsCurrent;
        m_pGuildInfo->mMembers.erase(found);
        GuildScreenParts::SendMemberChange(*m_pGuildInfo, id, oldText, GuildScreenParts::PermissionText(0), medallions,
                                           1, 1);
    }
    const std::string format = m_pLoc ? m_pLoc->GetText(148u) : std::string("%lu");
    Announce(CChatMessage::eCHAT_AnnouncePositive, std::string(), StringHelper::Format(format, accepted), -1);
}

void CGuildManagementScreen::HandleEvent(NGuild::CAddPermissionsResultEvent* event, bool& /*handled*/)
{
    if (m_pGuildInfo == nullptr)
        return;
    if (!event->bSuccess)
    {
        SendError("Error promoting player.", event->eError);
        return;
    }
    NGuild::SMemberInfo* member = NGuild::GetMemberInfo(event->sMemberID, *m_pGuildInfo);
    if (member == nullptr)
        return;
    const int32_t old = member->ePermissions;
    member->ePermissions = event->ePermissions;
    GuildScreenParts::SendMemberChange(*m_pGuildInfo, member->sMemberID, GuildScreenParts::PermissionText(old),
                                       GuildScreenParts::PermissionText(event->ePermissions),
                                       member->sStats.MedallionsCurrent, 0, 0);
    const std::string format = m_pLoc ? m_pLoc->GetText(149u) : std::string("%s");
    const std::string rank = NGuild::EPermissions::GetGuildRankFromPermissions(event->ePermissions);
    Announce(CChatMessage::eCHAT_AnnouncePositive, member->sStats.Name, StringHelper::Format(format, rank.c_str()),
             old);
}

void CGuildManagementScreen::HandleEvent(NGuild::CRemovePermissionsResultEvent* event, bool& /*handled*/)
{
    if (m_pGuildInfo == nullptr)
        return;
    if (!event->bSuccess)
    {
        SendError("Error demoting player.", event->eError);
        return;
    }
    NGuild::SMemberInfo* member = NGuild::GetMemberInfo(event->sMemberID, *m_pGuildInfo);
    if (member == nullptr)
        return;
    const int32_t old = member->ePermissions;
    member->ePermissions = event->ePermissions;
    GuildScreenParts::SendMemberChange(*m_pGuildInfo, member->sMemberID, GuildScreenParts::PermissionText(old),
                                       GuildScreenParts::PermissionText(event->ePermissions),
                                       member->sStats.MedallionsCurrent, 0, 0);
    const std::string format = m_pLoc ? m_pLoc->GetText(150u) : std::string("%s");
    const std::string rank = NGuild::EPermissions::GetGuildRankFromPermissions(event->ePermissions);
    Announce(CChatMessage::eCHAT_AnnounceNeutral, member->sStats.Name, StringHelper::Format(format, rank.c_str()), old);
}

void CGuildManagementScreen::HandleEvent(NGuild::CUpdateOwnerResultEvent* event, bool& /*handled*/)
{
    if (m_pGuildInfo == nullptr)
        return;
    // Only the answer to a hand-over asked for here: during its call, or later by its number.
    if (m_bOwnerCallNow)
        m_bOwnerCallNow = false;
    else if (m_OwnerRequests.erase(event->uiRequestID) == 0)
        return;
    if (!event->bSuccess)
    {
        SendError("Error changing clan owner.", event->eError);
        return;
    }
    // 1. The outgoing owner.
    const std::string newOwner = event->sGuildInfo.sOwnerID;
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    GuildScreenParts::SendMemberChange(*m_pGuildInfo, newOwner, "LEADER:1016", "CO-LEADER:952",
                                       profile ? profile->Medallions : 0, 0, 0);

    // 2. The new owner, when listed.
    NGuild::SMemberInfo* member = NGuild::GetMemberInfo(newOwner, *m_pGuildInfo);
    if (member == nullptr)
        return;
    const int32_t old = member->ePermissions;
    const std::string me = SignedInUserID();
    NGuild::SMemberInfo& mine = m_pGuildInfo->mMembers[me];
    mine.sMemberID = me;
    mine.ePermissions = NGuild::EPermissions::CO_LEADER;
    member = NGuild::GetMemberInfo(newOwner, *m_pGuildInfo);
    member->ePermissions = NGuild::EPermissions::LEADER;
    m_pGuildInfo->sOwnerID = newOwner;
    GuildScreenParts::SendMemberChange(*m_pGuildInfo, newOwner, GuildScreenParts::PermissionText(old), "LEADER:1016",
                                       member->sStats.MedallionsCurrent, 0, 0);
    Announce(CChatMessage::eCHAT_AnnouncePositive, member->sStats.Name, LocText(m_pLoc, 151u), old);
}

void CGuildManagementScreen::HandleEvent(NGuild::CLocalGuildInfoUpdatedEvent* event, bool& /*handled*/)
{
    if (m_pGuildInfo == nullptr || event->pShownGuildInfo == nullptr || event->pGuildInfo == nullptr)
        return;
    if (event->pShownGuildInfo->mMembers != event->pGuildInfo->mMembers)
        RefreshMemberList(true, true);
}

namespace
{
const CScreenRegistration kGuildManagementScreenRegistration("GuildManagementScreen",
                                                             MakeScreen<CGuildManagementScreen>);
} // namespace
