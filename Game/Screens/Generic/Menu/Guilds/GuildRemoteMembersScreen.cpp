#include "Game/Screens/Generic/Menu/Guilds/GuildRemoteMembersScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/ReactiveUI/ListItem.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableContainer.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableObject.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildRowBuilder.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kRemoteRowFont = "vudadure_20_black_stroke";
constexpr float kRemoteRowHeight = GuildScreenParts::kRowHeight;
} // namespace

CGuildRemoteMembersScreen::CGuildRemoteMembersScreen(CGameSystemPointers* pointers)
    : CGuildHubSubScreen("GuildRemoteMembersScreen", pointers)
{
    // The hub hides its element groups outside this screen's mask.
    bHideOthers = true;
}

CGuildRemoteMembersScreen::~CGuildRemoteMembersScreen() = default;

void CGuildRemoteMembersScreen::Init(IScreenData* data)
{
    // 1. The base and the hub's record and nodes; nothing without them.
    if (!InitFromHub(data))
        return;

    // 2. The fonts.
    for (const char* font : {"vudadure_44", kRemoteRowFont, "vudadure_24_black_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);

    // 3. The root, the groups and the list over the content box.
    CreateRoot();
    m_pHeaderGroup = AddGroup(CExplodedPoppingObject::POP_RANDOM);
    m_pRowsGroup = AddGroup(CExplodedPoppingObject::POP_IN_ORDER);
    m_pList = AddRowList();
    UpdateListSpatial(ContentRegion());
    FitListToPlayerBox(m_pList);
    m_pScroller = GuildScreenParts::AddListScroller(m_pGamePointers, m_pList, false);

    // 4. The fetch, a loading row meanwhile, and in it pops.
    RequestGuildInfo();
    if (m_pList->GetItems().empty())
        m_pList->AddItem(CreateLoadingItem());
    m_pHeaderGroup->PopIn(0.0f);
}

void CGuildRemoteMembersScreen::Uninit()
{
    UninitScene();
    m_pList = nullptr;
    m_pHeaderGroup = m_pRowsGroup = nullptr;
    m_pFetch.reset();
}

void CGuildRemoteMembersScreen::UpdateListSpatial(SRect area)
{
    GuildScreenParts::FitListToArea(m_pList, area);
}

// --- Fetching ---

std::shared_ptr<TaskBase> CGuildRemoteMembersScreen::MakeFetchTask(const std::string& guildID,
                                                                   NGuild::SGuildInfo* guild,
                                                                   NGuild::EError::Enum* error)
{
    return std::make_shared<NGuild::CFetchDetailedGuildInfoTask>(m_pGamePointers, guildID, SignedInUserID(), guild,
                                                                 error);
}

void CGuildRemoteMembersScreen::RequestGuildInfo()
{
    if (m_pGuildInfo == nullptr)
        return;
    if (m_pGuildInfo->sGuildID.empty())
    {
        if (GetScreenRecursive("AlertScreen") == nullptr)
            ShowErrorPopup("Failed to get Clan data.", NGuild::EError::ERR_GUILD_BAD_PARAMETERS, "_Close");
        return;
    }
    if (m_pFetch != nullptr)
        return;
    m_eFetchError = NGuild::EError::ERR_GUILD_NO_ERROR;
    m_pFetch = MakeFetchTask(m_pGuildInfo->sGuildID, m_pGuildInfo, &m_eFetchError);
    if (m_pFetch != nullptr)
        m_pFetch->Start();
}

void CGuildRemoteMembersScreen::ShowErrorPopup(const std::string& message, NGuild::EError::Enum error,
                                               const std::string& buttonName)
{
    SAlertScreenData alert(this, "ERROR OCCURRED", message + "\n\n" + NGuild::EError::GetHumanReadableMessage(error));
    alert.buttonNameSuffix = buttonName;
    CardPopupParts::OpenScreen(m_pGamePointers, this, "AlertScreen", &alert, -11);
}

void CGuildRemoteMembersScreen::SendLoaded()
{
    if (m_pEventManager != nullptr && m_pGuildInfo != nullptr)
        m_pEventManager->SendEvent(std::make_unique<NGuild::CRemoteGuildLoadedEvent>(*m_pGuildInfo));
}

// --- Rows ---

void CGuildRemoteMembersScreen::RefreshMemberList(bool pad)
{
    if (m_pList == nullptr || m_pGuildInfo == nullptr)
        return;
    // 1. The old rows go.
    m_pScroller->SetEnabled(true);
    GuildScreenParts::DeleteRows(m_pList, m_pRowsGroup);

    // 2. The members best first, applicants left out.
    std::vector<const NGuild::SMemberInfo*> members;
    for (const auto& [id, member] : m_pGuildInfo->mMembers)
    {
        if ((member.ePermissions & NGuild::EPermissions::PENDING) == 0)
            members.push_back(&member);
    }
    std::sort(members.begin(), members.end(), NGuild::SortByScoreDescending);
    unsigned position = 1;
    for (const NGuild::SMemberInfo* member : members)
        m_pList->AddItem(CreateMemberInfo(*member, position++));

    // 3. Empty rows fill the visible area; 4. from the top.
    if (!members.empty() && pad)
        GuildScreenParts::PadWithBlankRows(m_pList, GuildScreenParts::VisibleRows(*m_pList, true));
    GuildScreenParts::ScrollToTop(*m_pScroller, m_pList);
}

ReactiveUI::CListItem* CGuildRemoteMembersScreen::CreateMemberInfo(const NGuild::SMemberInfo& member, unsigned position)
{
    CGuildRowBuilder row(m_pGamePointers, *m_pList);
    const CVec2 rowSize = row.RowSize();

    // The content area: the place's bar and the profile button behind the columns.
    const CVec2 areaSize(rowSize.x - 22.0f, kRemoteRowHeight);
    ReactiveUI::ReshapeableObject* area = row.Cell(areaSize, 1.0f, 1.0f, true, 0.0f, 0.0f);
    row.PlaceBar(area, position, areaSize.x);
    row.InvisibleButton(area, "ViewProfile_" + member.sMemberID, CVec2(), areaSize, this);
    auto* columns = area->AddChild(std::make_unique<ReactiveUI::ReshapeableContainer>());

    // The name, the keys and the rank.
    CardPopupParts::Text(m_pGamePointers, kRemoteRowFont, member.sStats.Name,
                         row.Cell(CVec2(50.0f, kRemoteRowHeight), 1.0f, 1.0f, false, 5.0f, 2.0f, columns),
                         CVec2(-25.0f, 0.0f), SPRITE_ALIGNMENT_LEFT);
    row.Keys(row.Cell(CVec2(75.0f, kRemoteRowHeight), 0.0f, 0.0f, false, 2.0f, 2.0f, columns), member.iScore,
             kRemoteRowFont, SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_RIGHT, -75.0f);
    row.Rank(row.Cell(CVec2(75.0f, kRemoteRowHeight), 0.0f, 0.0f, false, 2.0f, 2.0f, columns), member.ePermissions,
             kRemoteRowFont, -60.0f, -50.0f);
    columns->SetWH(areaSize);

    row.Edges(row.Content(), rowSize.x + 50.0f);
    return row.Finish(m_pRowsGroup);
}

CUIListItem* CGuildRemoteMembersScreen::CreateLoadingItem()
{
    return GuildScreenParts::MessageRow(m_pGamePointers, *m_pList, kRemoteRowFont, "LOADING CLAN MEMBERS...");
}

// --- Per frame ---

void CGuildRemoteMembersScreen::Process(const SGameTime& time)
{
    // 1. The base; the root follows the hub; the list over the content box.
    if (!ProcessScene(time))
        return;
    FitListToPlayerBox(m_pList);

    // 2. The fetch: a failure marks the clan disbanded for the hub; success lists it.
    if (m_pFetch != nullptr && m_pGuildInfo != nullptr)
    {
        if (m_eFetchError != NGuild::EError::ERR_GUILD_NO_ERROR)
        {
            LOG_ERROR("Error getting guild info for %s: %s", m_pGuildInfo->sGuildID.c_str(),
                      NGuild::EError::Serialise(m_eFetchError).c_str());
            m_pFetch.reset();
            m_pGuildInfo->eStatus = NGuild::EStatus::DISBANDED;
            SendLoaded();
        }
        else if (m_pFetch->Update())
        {
            m_pFetch.reset();
            RefreshMemberList(true);
            SendLoaded();
        }
    }

    // 3. The rows pop in once there are some.
    if (!m_bRowsPopped && m_pList != nullptr && !m_pList->GetItems().empty())
    {
        m_pRowsGroup->PopIn(0.0f);
        m_bRowsPopped = true;
    }
}

// --- Buttons ---

void CGuildRemoteMembersScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr || m_pGuildInfo == nullptr)
        return;
    const std::string name = button->GetName();
    if (name.find("ViewProfile_") == std::string::npos || !GuildScreenParts::InVisibleRow(button, m_pList))
        return;
    const NGuild::SMemberInfo* member = NGuild::GetMemberInfo(GuildScreenParts::ButtonKey(name), *m_pGuildInfo);
    if (member == nullptr)
    {
        BR_ASSERT(false, "Failed to get their member info for viewing a profile!");
        return;
    }
    // The statistics popup takes its data over.
    auto* stats = new SPlayerStatsScreenData();
    stats->sStats = member->sStats;
    stats->bShowReplays = true;
    if (!CardPopupParts::OpenScreen(m_pGamePointers, this, "PlayerStatsScreen", stats, -10))
        delete stats;
}

bool CGuildRemoteMembersScreen::SubScreenHidden()
{
    return m_pHeaderGroup == nullptr || m_pHeaderGroup->GetPoppingState() == POPPED_OUT;
}

std::vector<CBaseButton*> CGuildRemoteMembersScreen::GetRowButtons() const
{
    return GuildScreenParts::RowButtons(m_pList);
}

std::vector<std::string> CGuildRemoteMembersScreen::GetMessageRows() const
{
    return GuildScreenParts::MessageRows(m_pList);
}

namespace
{
const CScreenRegistration kGuildRemoteMembersScreenRegistration("GuildRemoteMembersScreen",
                                                                MakeScreen<CGuildRemoteMembersScreen>);
} // namespace
