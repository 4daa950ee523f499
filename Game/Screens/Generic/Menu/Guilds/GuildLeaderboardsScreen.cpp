#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildLeaderboardsScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleGuild.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Guilds/FetchGuildListTask.h"
#include "Game/Objects/Guilds/GuildError.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Guilds/GuildSymbol.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/ReactiveUI/ListItem.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableContainer.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableObject.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildRowBuilder.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kBoardsRowFont = "vudadure_20_black_stroke";
constexpr const char* kBoardsButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kBoardsLoading = "LOADING TOP CLANS...";
constexpr const char* kBoardsError = "There was a problem fetching top clans.\nPlease try again later.";
constexpr const char* kBoardsEmpty = "THERE ARE NO TOP CLANS...";
constexpr float kBoardsRowHeight = GuildScreenParts::kRowHeight;

struct SBoardButton
{
    const char* name;
    const char* label;
    CGuildLeaderboardsScreen::State state;
};
constexpr SBoardButton kBoardButtons[] = {
    {"Top_Overall", "OVERALL", CGuildLeaderboardsScreen::eLB_Overall},
    {"Top_Classic", "CLASSIC", CGuildLeaderboardsScreen::eLB_Classic},
    {"Top_Club", "CLUB", CGuildLeaderboardsScreen::eLB_Club},
    {"Top_Card", "CARD", CGuildLeaderboardsScreen::eLB_Card},
};

} // namespace

int32_t CGuildLeaderboardsScreen::BoardTypeOf(State state)
{
    static const int32_t kTypes[] = {5, 6, 8, 7};
    return state >= eLB_Overall && state <= eLB_Card ? kTypes[state] : 5;
}

CGuildLeaderboardsScreen::CGuildLeaderboardsScreen(CGameSystemPointers* pointers)
    : CGuildHubSubScreen("GuildLeaderboardsScreen", pointers)
{
}

CGuildLeaderboardsScreen::~CGuildLeaderboardsScreen() = default;

// --- Layout ---

void CGuildLeaderboardsScreen::Init(IScreenData* data)
{
    // 1. The base and the hub's nodes; nothing without them.
    if (!InitFromHub(data))
        return;

    // 2. The fonts.
    for (const char* font : {"vudadure_44", kBoardsRowFont, kBoardsRowFont, kBoardsButtonFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);

    // 3. The root and the groups; 4. the list over the content box; 5. its scroller.
    CreateRoot();
    m_pBottomGroup = AddGroup(CExplodedPoppingObject::POP_RANDOM);
    m_pListGroup = AddGroup(CExplodedPoppingObject::POP_IN_ORDER);
    const SRect region = ContentRegion();
    m_pList = AddRowList();
    m_pList->SetWH(CVec2(region.width - 5.0f, region.height - 5.0f));
    GuildScreenParts::SizeRows(m_pList);
    FitListToPlayerBox(m_pList);
    m_pScroller = GuildScreenParts::AddListScroller(m_pGamePointers, m_pList, true);

    // 6. The four board buttons, the overall one lit.
    m_pBottomBar = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    if (m_pStripInset != nullptr)
        m_pBottomBar->SetXY(m_pStripInset->GetXYConcat());
    CreateBottomButton("Top_Overall", "OVERALL", -112.5f);
    CreateBottomButton("Top_Club", "CLUB", -37.5f);
    CreateBottomButton("Top_Card", "CARD", 37.5f);
    CreateBottomButton("Top_Classic", "CLASSIC", 112.5f);
    ShowHighlight("Top_Overall");

    // 7. The board, then in it pops.
    RefreshList();
    m_pBottomGroup->PopIn(0.0f);
}

void CGuildLeaderboardsScreen::CreateBottomButton(const std::string& name, const std::string& label, float x)
{
    CGameSystemPointers* p = m_pGamePointers;
    CSpriteChangeButton* button =
        GuildScreenParts::SheetButton(p, this, name, "clans_bottom_button_small", "clans_bottom_button_small_pressed",
                                      "clans_bottom_button_small", "", kBoardsButtonFont, m_pBottomBar, CVec2(x, 0.0f));
    CTextObject* text = CardPopupParts::Text(p, kBoardsButtonFont, label, button, CVec2(0.0f, -4.0f));
    text->SetColour(g_UIYellowText, 0);
    text->SetScale(0.9f, 0.9f);
    // Our stroke font is wider than the small faces were drawn for: a long name shrinks onto its face.
    UIHelpers::FitLabelInButton(text);
    CCompoundSprite* highlight =
        CardPopupParts::Layout(p, GuildScreenParts::kClansFolder, "clans_bottom_button_small_highlight.json", button);
    highlight->m_bVisible = false;
    m_Highlights[name] = highlight;
    m_pBottomGroup->AddItem(button);
}

void CGuildLeaderboardsScreen::ShowHighlight(const std::string& name)
{
    if (m_Highlights.count(name) == 0)
        return;
    for (auto& [button, highlight] : m_Highlights)
        highlight->m_bVisible = button == name;
}

std::string CGuildLeaderboardsScreen::GetHighlighted() const
{
    for (const auto& [button, highlight] : m_Highlights)
    {
        if (highlight->m_bVisible)
            return button;
    }
    return "";
}

void CGuildLeaderboardsScreen::Uninit()
{
    UninitScene();
    m_pList = nullptr;
    m_pBottomGroup = m_pListGroup = nullptr;
    m_pBottomBar = nullptr;
    m_Highlights.clear();
    m_pTask.reset();
}

void CGuildLeaderboardsScreen::UpdateListSpatial(SRect area)
{
    GuildScreenParts::FitListToArea(m_pList, area);
}

// --- Rows ---

CUIListItem* CGuildLeaderboardsScreen::CreateMessageItem(const std::string& text)
{
    return GuildScreenParts::MessageRow(m_pGamePointers, *m_pList, kBoardsRowFont, text);
}

ReactiveUI::CListItem* CGuildLeaderboardsScreen::CreateGuildItem(const NGuild::SGuildInfo& guild, unsigned number)
{
    CGameSystemPointers* p = m_pGamePointers;
    CGuildRowBuilder row(p, *m_pList);
    const CVec2 rowSize = row.RowSize();

    // The place; the middle with its bar and columns; the view button.
    CardPopupParts::Text(p, kBoardsRowFont, StringHelper::Format("%u", number),
                         row.Cell(CVec2(25.0f, kBoardsRowHeight), 0.0f, 0.0f, false, 5.0f, 5.0f), CVec2(-12.5f, 0.0f),
                         SPRITE_ALIGNMENT_LEFT);
    const CVec2 middleSize(rowSize.x - 35.0f, kBoardsRowHeight);
    ReactiveUI::ReshapeableObject* middle = row.Cell(middleSize, 1.0f, 1.0f, true, 0.0f, 0.0f);
    row.PlaceBar(middle, number, middleSize.x);
    row.Edges(middle, rowSize.x + 120.0f);
    auto* columns = middle->AddChild(std::make_unique<ReactiveUI::ReshapeableContainer>());

    ReactiveUI::ReshapeableObject* symbolCell =
        row.Cell(CVec2(kBoardsRowHeight, kBoardsRowHeight), 0.0f, 0.0f, false, 0.0f, 5.0f, columns);
    if (CBasePositionableObject* symbol = guild.sMetadata.Symbol.CreateGuildSymbol(
            p ? p->m_pTextureManager : nullptr, NGuild::SGuildSymbol::EColour::LIGHT))
    {
        const float side = std::max(symbol->GetW(), symbol->GetH());
        if (side > 0.0f)
            symbol->SetScale(kBoardsRowHeight / side, kBoardsRowHeight / side);
        symbolCell->AddChild(symbol);
    }
    CTextObject* name =
        CardPopupParts::Text(p, kBoardsRowFont, guild.sGuildName, nullptr, CVec2(), SPRITE_ALIGNMENT_LEFT);
    ReactiveUI::ReshapeableObject* nameCell =
        row.Cell(CVec2(name->GetW(), kBoardsRowHeight), 1.0f, 1.0f, false, 15.0f, 5.0f, columns);
    name->SetX(-name->GetW() / 2.0f);
    nameCell->AddChild(name);
    CValueDisplay* keys =
        row.Keys(nullptr, guild.iScore, kBoardsRowFont, SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE, 0.0f);
    ReactiveUI::ReshapeableObject* scoreCell =
        row.Cell(CVec2(std::max(keys->GetW(), 40.0f), kBoardsRowHeight), 0.0f, 0.0f, false, 5.0f, 5.0f, columns);
    keys->SetX(scoreCell->m_vBaseSize.x / 2.0f);
    scoreCell->AddChild(keys);
    columns->SetWH(middleSize);
    // The name's cell is what the row leaves it: a longer name shrinks to it (and is cut when still
    // too long) rather than running on under the keys and the view button.
    const float nameScale = name->GetScale().x;
    UIHelpers::FitTextToRoom(name, guild.sGuildName, nameCell->GetW(), nameScale, nameScale * 0.5f);
    name->SetX(-name->GetW() / 2.0f);

    CSpriteChangeButton* view = GuildScreenParts::SheetButton(
        p, this, StringHelper::Format("View_%s", guild.sGuildID.c_str()), "clans_rect_button_red",
        "clans_rect_button_red_pressed", "clans_rect_button_greyed", "", kBoardsButtonFont,
        row.Cell(CVec2(65.0f, kBoardsRowHeight), 0.0f, 0.0f, false, 5.0f, 5.0f), CVec2());
    CardPopupParts::Text(p, kBoardsButtonFont, "VIEW", view, CVec2(0.0f, -5.0f));
    GuildScreenParts::FitIn(view, CVec2(65.0f, kBoardsRowHeight));
    return row.Finish(nullptr);
}

void CGuildLeaderboardsScreen::AddGuildsToList(const std::vector<NGuild::SGuildInfo>& guilds)
{
    if (m_pList == nullptr)
        return;
    // 1. The rows, numbered on from those shown; the order is the task's or the cache's.
    unsigned number = 0;
    for (CUIListItem* item : m_pList->GetItems())
        number += dynamic_cast<ReactiveUI::CListItem*>(item) != nullptr ? 1u : 0u;
    for (const NGuild::SGuildInfo& guild : guilds)
    {
        ReactiveUI::CListItem* row = CreateGuildItem(guild, ++number);
        m_pListGroup->AddItem(row->m_pContent);
        m_pList->AddItem(row);
    }
    // 2. Spacers fill the visible height; 3. from the top; 4. in they pop next frame.
    GuildScreenParts::PadWithBlankRows(m_pList, GuildScreenParts::VisibleRows(*m_pList, true));
    GuildScreenParts::ScrollToTop(*m_pScroller, m_pList);
    m_bPopInPending = true;
}

// --- Fetching ---

uint64_t CGuildLeaderboardsScreen::NowMS() const
{
    return static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
}

void CGuildLeaderboardsScreen::DiscardRequests()
{
    GuildScreenParts::DiscardBoardAndClanRequests();
}

void CGuildLeaderboardsScreen::RefreshList()
{
    if (m_pList == nullptr)
        return;
    // 1. The flags; 2. the old rows; 3. the old requests and clans.
    m_bRefreshRequested = false;
    m_bPopInPending = false;
    GuildScreenParts::DeleteRows(m_pList, m_pListGroup);
    DiscardRequests();
    m_pTask.reset();
    m_vGuilds.clear();

    // 4. Now; 5. the cached overall board while it is fresh, else a lookup.
    const uint64_t now = NowMS();
    if (m_iBoardType != 5 || NGuild::SStorage::TopGuildsInvalid(now))
    {
        CreateNewLookupTask();
        StartLookupTask();
    }
    else
    {
        AddGuildsToList(NGuild::SStorage::TopGuilds);
    }
    // 6. Something to show meanwhile.
    if (m_pList->GetItems().empty())
        m_pList->AddItem(CreateMessageItem(kBoardsLoading));
}

void CGuildLeaderboardsScreen::CreateNewLookupTask()
{
    m_pTask = MakeLookupTask(m_iBoardType);
}

std::unique_ptr<NGuild::CFetchGuildListTask> CGuildLeaderboardsScreen::MakeLookupTask(int32_t boardType)
{
    return std::make_unique<NGuild::CFetchGuildListTask>(m_pGamePointers, 0,
                                                         static_cast<NLeaderboard::EType::Enum>(boardType), "", true);
}

void CGuildLeaderboardsScreen::StartLookupTask()
{
    if (m_pTask != nullptr)
        m_pTask->Start();
}

void CGuildLeaderboardsScreen::TakeFinishedPage()
{
    // The loading row goes.
    if (!m_pList->GetItems().empty() && dynamic_cast<ReactiveUI::CListItem*>(m_pList->GetItems().back()) == nullptr)
    {
        while (!m_pList->GetItems().empty() &&
               dynamic_cast<ReactiveUI::CListItem*>(m_pList->GetItems().back()) == nullptr)
        {
            m_pList->GetItems().back()->DeleteChildren();
            m_pList->DeleteItem(m_pList->GetItems().back(), true);
        }
    }
    if (m_pTask->m_eError != NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        LOG_ERROR("Error getting guilds: %s", NGuild::EError::Serialise(m_pTask->m_eError).c_str());
        m_pList->AddItem(CreateMessageItem(kBoardsError));
        m_pTask.reset();
        return;
    }
    // The page's clans, disbanded ones left out and numbered without gaps.
    std::vector<NGuild::SGuildInfo> page;
    for (const NGuild::SGuildInfo& guild : m_pTask->m_vGuilds)
    {
        if (guild.eStatus != NGuild::EStatus::DISBANDED)
            page.push_back(guild);
    }
    m_vGuilds.insert(m_vGuilds.end(), page.begin(), page.end());
    if (!page.empty())
        AddGuildsToList(page);
    if (m_pTask->m_iPageIndex + 1 < m_pTask->m_iPageCount)
    {
        m_pList->AddItem(CreateMessageItem(kBoardsLoading));
        return;
    }
    if (m_vGuilds.empty())
        m_pList->AddItem(CreateMessageItem(kBoardsEmpty));
    const uint64_t now = NowMS();
    if (m_iBoardType == 5 && NGuild::SStorage::TopGuildsInvalid(now))
        NGuild::SStorage::UpdateTopGuilds(m_vGuilds, now);
    m_pTask.reset();
}

// --- Per frame ---

void CGuildLeaderboardsScreen::Process(const SGameTime& time)
{
    // 1. The base; the root follows the hub.
    if (!ProcessScene(time))
        return;

    // 2. The list over the content box, the bar on the strip.
    FitListToPlayerBox(m_pList);
    if (m_pStripInset != nullptr && m_pBottomBar != nullptr)
        m_pBottomBar->SetXY(m_pStripInset->GetXYConcat() - CVec2(0.0f, m_pRoot->GetY()));

    // 3. A board change waits for the old rows to pop out.
    if (m_bRefreshRequested && m_pListGroup->GetPoppingState() == POPPED_OUT)
        RefreshList();
    // 4. New rows pop in.
    if (m_bPopInPending && !m_pList->GetItems().empty())
    {
        m_pListGroup->PopIn(0.0f);
        m_bPopInPending = false;
    }
    // 5. A finished lookup.
    if (m_pTask != nullptr && m_pTask->Update() && m_pTask->m_bPageReady)
    {
        m_pTask->m_bPageReady = false;
        TakeFinishedPage();
    }
}

// --- Buttons ---

void CGuildLeaderboardsScreen::ChangeState(State state)
{
    if (state != m_eState && m_pListGroup != nullptr)
        m_pListGroup->PopOut(0.0f);
    m_eState = state;
    m_iBoardType = BoardTypeOf(state);
    m_bRefreshRequested = true;
}

void CGuildLeaderboardsScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    // 1. A board button.
    for (const SBoardButton& board : kBoardButtons)
    {
        if (name == board.name)
            ChangeState(board.state);
    }
    // 2. A clan's view button, while its row is in view.
    if (name.find("View_") != std::string::npos && GuildScreenParts::InVisibleRow(button, m_pList))
    {
        // The board's own clans first: a clan of another board need not be among the cached
        // overall top clans.
        const std::string id = name.substr(5);
        const NGuild::SGuildInfo* clan = nullptr;
        for (const std::vector<NGuild::SGuildInfo>* list : {&m_vGuilds, &NGuild::SStorage::TopGuilds})
        {
            const auto found = std::find_if(list->begin(), list->end(),
                                            [&id](const NGuild::SGuildInfo& guild) { return guild.sGuildID == id; });
            if (clan == nullptr && found != list->end())
                clan = &*found;
        }
        CBaseScreen* screens = m_pGamePointers ? static_cast<CBaseScreen*>(m_pGamePointers->m_pScreenManager) : nullptr;
        auto* hub = screens != nullptr ? dynamic_cast<CGuildInfoScreen*>(screens->GetScreenRecursive("GuildInfoScreen"))
                                       : nullptr;
        if (clan != nullptr && hub != nullptr)
        {
            hub->sRemoteGuildInfo = *clan;
            hub->ShowSubScreen("GuildRemoteMembersScreen");
            if (m_pEventManager != nullptr)
                m_pEventManager->SendEvent(std::make_unique<NGuild::CRemoteGuildSelectedEvent>());
        }
    }
    // 3. The pressed board's highlight.
    ShowHighlight(name);
}

bool CGuildLeaderboardsScreen::SubScreenHidden()
{
    return m_pBottomGroup == nullptr || m_pBottomGroup->GetPoppingState() == POPPED_OUT;
}

// --- Queries ---

std::vector<CBaseButton*> CGuildLeaderboardsScreen::GetRowButtons() const
{
    return GuildScreenParts::RowButtons(m_pList);
}

std::vector<std::string> CGuildLeaderboardsScreen::GetMessageRows() const
{
    return GuildScreenParts::MessageRows(m_pList);
}

namespace
{
const CScreenRegistration kGuildLeaderboardsScreenRegistration("GuildLeaderboardsScreen",
                                                               MakeScreen<CGuildLeaderboardsScreen>);
} // namespace
