#include "Game/Screens/Generic/Menu/Guilds/GuildListScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleGuild.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Events/HideBuyInGameCurrencyButtonsEvent.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/ShowBuyInGameCurrencyButtonsEvent.h"
#include "Game/Events/ShowOverlayBattlescore.h"
#include "Game/Events/ShowOverlayOpenTokens.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Guilds/FetchGuildListTask.h"
#include "Game/Objects/Guilds/GuildFilterMethod.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Guilds/GuildSymbol.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/AnchoredObject.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/ReactiveUI/ListItem.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableContainer.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableObject.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildRowBuilder.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kListTitleFont = "vudadure_30_black_stroke";
constexpr const char* kListRowFont = "vudadure_24_black_stroke";
constexpr const char* kListButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kListLoading = "LOADING CLANS...";
constexpr const char* kListNoResults = "No clans found.\nPlease try a different search.";
constexpr const char* kListError = "Error loading clans.\nPlease try again later.";
constexpr const char* kListSearchPrompt = "Search Clans...";
// The search field is this much narrower than the panel: the side columns stand beside it.
constexpr float kSearchFieldInset = 322.0f;

CVec2 ListPanelSize()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const bool layout = display->preferScreenSize;
    const float width = static_cast<float>(layout ? display->defaultScreenWidth : display->screenWidth.load());
    const float height = static_cast<float>(layout ? display->defaultScreenHeight : display->screenHeight.load());
    return CVec2(width - 26.0f, height - 120.0f);
}
} // namespace

CGuildListScreen::CGuildListScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("GuildListScreen", pointers) {}

CGuildListScreen::~CGuildListScreen()
{
    CObserver<ScreenResizedEvent>::Unsubscribe(m_pEventManager);
    if (m_pRoot != nullptr)
        m_pRoot->DeleteChildren();
    DeleteTree(m_pInfoBar);
    DeleteTree(m_pBanner);
}

void CGuildListScreen::DeleteTree(CBasePositionableObject*& node)
{
    if (node == nullptr)
        return;
    node->DeleteChildren();
    delete node;
    node = nullptr;
}

// --- Layout ---

void CGuildListScreen::Init(IScreenData* data)
{
    // 1. The base, what the screen draws with, and the panel's size.
    CQuibsBaseScreen::Init(data);
    for (const char* font : {kListTitleFont, kListRowFont, kListButtonFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    // The round back button's face is drawn from the battle cards' sheet.
    for (const char* sheet : {"lobby_screen", "clans_sheet", "clan_symbol", "reward_badges", "battle_cards"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    m_vPanelSize = ListPanelSize();
    CGameSystemPointers* p = m_pGamePointers;
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float width = static_cast<float>(display->screenWidth.load());
    const float height = static_cast<float>(display->screenHeight.load());

    // 2. The background, the pop group, the top bar, the banner, the columns and the panel.
    m_pRoot = std::make_unique<CBasePositionableObject>();
    CardPopupParts::Quad(m_pRoot.get(), CVec2(width / 2.0f, height / 2.0f), CVec2(width, height), g_UIBlueText);
    m_pPopGroup = GuildScreenParts::PoppingGroup(p, CExplodedPoppingObject::POP_IN_ORDER, m_pRoot.get());
    m_pInfoBar = new CScissorObject(CVec2(), CVec2(width, height));
    CCompoundSprite* bar = CardPopupParts::Layout(p, "Assets/JSON/UILayout/Main Menu/", "info_bar_bg.json", m_pInfoBar,
                                                  CVec2(width / 2.0f, 0.0f));
    CTextureManager* textures = p ? p->m_pTextureManager : nullptr;
    CSprite curve(CVec2(), textures ? textures->GetSpriteInfoPtr("shared_sheet", "info_bar_bg_curve") : nullptr, false);
    if (curve.GetW() > 0.0f)
        bar->SetScale(width / (2.0f * curve.GetW()), 1.0f);
    m_pBanner = new CBasePositionableObject();
    m_pBanner->SetX(width / 2.0f);
    m_Banner = GuildScreenParts::TitleBanner(p, m_pBanner, 25.0f, "CLANS");
    auto* leftColumn = m_pRoot->AddChild(std::make_unique<CAnchoredObject>(4 | 1, CVec2(0.0f, 70.0f)));
    auto* rightColumn = m_pRoot->AddChild(std::make_unique<CAnchoredObject>(8 | 1, CVec2(0.0f, 70.0f)));
    m_pPanel = CardPopupParts::Layout(p, GuildScreenParts::kClansFolder, "player_box.json", m_pRoot.get());
    m_vPanelBaseSize = CVec2(std::max(m_pPanel->GetW(), 1.0f), std::max(m_pPanel->GetH(), 1.0f));
    FitPanel();

    // 3. The list, scrolled by drags once it is longer than the panel, with a loading row.
    // The list hangs from the top of the panel, its rows one under another.
    m_pList = GuildScreenParts::RowList(p, m_pRoot.get(), SPRITE_ALIGNMENT_TOP);
    m_pScroller = GuildScreenParts::AddListScroller(p, m_pList, false);
    UpdateListSpatial();
    m_pList->AddItem(CreateLoadingItem());
    m_iTemporaryRows = 1;

    // 4. The sort button and the search field; 5. search and creation.
    BuildLeftColumn(leftColumn);
    BuildRightColumn(rightColumn);

    // 6. The back button in the lower left corner.
    auto* backAnchor = m_pRoot->AddChild(std::make_unique<CAnchoredObject>(4 | 2, CVec2()));
    CFlashingButton* back = CardPopupParts::FlashingButton(p, this, "Back", "Assets/JSON/UILayout/Main Menu/",
                                                           "home_button_round.json", backAnchor, CVec2());
    // The anchor puts itself back where it is anchored every frame: the offset is the anchor's.
    backAnchor->SetAnchoredPosition(AnchoredPosition(
        4 | 2, CVec2(back->GetW() * back->GetScale().x + 4.5f, 1.5f - back->GetH() * back->GetScale().y)));

    // 7. The first content: the cached top clans while they are fresh, else a fetch.
    if (m_iFilterMethod != NGuild::EFilterMethod::TOP_GUILDS || NGuild::SStorage::TopGuildsInvalid(NowMS()))
    {
        CreateNewLookupTask();
        StartLookupTask();
    }
    else
    {
        ClearGuildsList();
        m_bRanked = true;
        AddGuildsToList(NGuild::SStorage::TopGuilds);
    }

    // 8. The overlay keeps to the clans.
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(std::make_unique<CShowOverlayBattlescore>(false));
        m_pEventManager->SendEvent(std::make_unique<CShowOverlayOpenTokens>(false));
        m_pEventManager->SendEvent(std::make_unique<CHideBuyInGameCurrencyButtonsEvent>());
        m_pEventManager->SendEvent(std::make_unique<CHideEarnEnergyEvent>());
        m_pEventManager->SendEvent(std::make_unique<CHideEarnMedallionsEvent>());
    }
}

void CGuildListScreen::BuildLeftColumn(CBasePositionableObject* column)
{
    CGameSystemPointers* p = m_pGamePointers;
    CSpriteChangeButton* sort =
        GuildScreenParts::SheetButton(p, this, "Sort", "clans_side_button", "clans_side_button_pressed",
                                      "clans_side_button_greyed", "", kListButtonFont, column, CVec2(60.0f, 25.0f));
    CardPopupParts::Text(p, kListButtonFont, "SORT:", sort, CVec2(0.0f, -8.0f))->SetScale(0.6f, 0.6f);
    m_pFilterText = CardPopupParts::Text(p, kListButtonFont, GetFilterText(), sort, CVec2(0.0f, 7.0f));
    m_pFilterText->SetScale(0.7f, 0.7f);

    const float fieldWidth = std::max(m_vPanelSize.x - kSearchFieldInset, 40.0f);
    const CVec2 fieldCentre(120.0f + fieldWidth / 2.0f, 25.0f);
    CTextureManager* textures = p ? p->m_pTextureManager : nullptr;
    m_pSearchInset =
        UIHelpers::CreateInset(fieldCentre, CVec2(fieldWidth, 24.0f), textures, "lobby_screen", "recess_blue");
    column->AddChild(m_pSearchInset);
    m_pSearchButton = column->AddChild(
        std::make_unique<CColouredButton>(m_pInput, "Search_Edit", fieldCentre, CVec2(fieldWidth, 24.0f), false));
    m_pSearchButton->SetColour(CRGBA(200, 200, 200, 0), COLOURED_CORNER_ALL);
    m_pSearchButton->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    m_pSearchText = CardPopupParts::Text(p, kListRowFont, "", column, CVec2(125.0f, 25.0f), SPRITE_ALIGNMENT_LEFT);
    UpdateSearchText("");
}

void CGuildListScreen::BuildRightColumn(CBasePositionableObject* column)
{
    CGameSystemPointers* p = m_pGamePointers;
    CSpriteChangeButton* search = GuildScreenParts::SheetButton(
        p, this, "Search_Go", "clans_side_button", "clans_side_button_pressed", "clans_side_button_greyed", "SEARCH",
        kListButtonFont, column, CVec2(-60.0f, 25.0f));
    // Beside SEARCH, between it and the search field: the list panel starts right under the
    // column's one row, so a button below it would stand under the panel.
    const float createX = -60.0f - std::max(search->GetW(), 1.0f) - 10.0f;
    if (!IsInGuild())
        m_pCreateButton = GuildScreenParts::SheetButton(p, this, "Create", "clans_side_button",
                                                        "clans_side_button_pressed", "clans_side_button_greyed",
                                                        "CREATE\nCLAN", kListButtonFont, column, CVec2(createX, 25.0f));
}

void CGuildListScreen::Uninit()
{
    CObserver<ScreenResizedEvent>::Unsubscribe(m_pEventManager);
    CQuibsBaseScreen::Uninit();
    if (m_pPopGroup != nullptr)
        m_pPopGroup->DeleteItems();
    if (m_pRoot != nullptr)
    {
        m_pRoot->DeleteChildren();
        m_pRoot.reset();
    }
    DeleteTree(m_pInfoBar);
    DeleteTree(m_pBanner);
    m_Banner = {};
    m_pPanel = m_pSearchInset = nullptr;
    m_pPopGroup = nullptr;
    m_pList = nullptr;
    m_pFilterText = m_pSearchText = nullptr;
    m_pSearchButton = nullptr;
    m_pCreateButton = m_pPendingButton = nullptr;
    DeleteTask();
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(std::make_unique<CShowOverlayBattlescore>(true));
        m_pEventManager->SendEvent(std::make_unique<CShowOverlayOpenTokens>(true));
        m_pEventManager->SendEvent(std::make_unique<CShowBuyInGameCurrencyButtonsEvent>());
    }
}

void CGuildListScreen::UpdateListSpatial()
{
    if (m_pList == nullptr || m_pPanel == nullptr)
        return;
    // From just below the panel's top edge, a little inside it; the rows take its width.
    const CVec2 size(m_vPanelSize.x - 4.0f, m_vPanelSize.y - 6.0f);
    m_pList->SetXY(m_pPanel->GetX(), m_pPanel->GetY() + 2.2f - m_vPanelSize.y / 2.0f);
    m_pList->SetWH(size);
    m_pList->SetScissor(true, CVec2(-1.0f, -0.1f), size + CVec2(2.0f, 0.2f));
    GuildScreenParts::SizeRows(m_pList);
}

// --- Rows ---

CUIListItem* CGuildListScreen::CreateMessageItem(const std::string& text)
{
    return GuildScreenParts::MessageRow(m_pGamePointers, *m_pList, kListRowFont, text);
}

CUIListItem* CGuildListScreen::CreateLoadingItem()
{
    return CreateMessageItem(kListLoading);
}

CUIListItem* CGuildListScreen::CreateNoResultsItem()
{
    return CreateMessageItem(kListNoResults);
}

CUIListItem* CGuildListScreen::CreateErrorItem()
{
    return CreateMessageItem(kListError);
}

ReactiveUI::CListItem* CGuildListScreen::CreateGuildItem(const NGuild::SGuildInfo& guild, unsigned rank)
{
    CGameSystemPointers* p = m_pGamePointers;
    CGuildRowBuilder row(p, *m_pList);
    const CVec2 rowSize = row.RowSize();

    // The content area, stretched with the row, and the button column.
    const CVec2 areaSize(rowSize.x - 75.0f, kRowHeight);
    ReactiveUI::ReshapeableObject* area = row.Cell(areaSize, 1.0f, 1.0f, true, 0.0f, 0.0f);
    ReactiveUI::ReshapeableObject* buttonColumn = row.Cell(CVec2(65.0f, kRowHeight), 0.0f, 0.0f, false, 5.0f, 5.0f);

    // The place's bar behind the content.
    row.PlaceBar(area, rank, areaSize.x);
    auto* content = area->AddChild(std::make_unique<ReactiveUI::ReshapeableContainer>());

    // 1. The place; 2. the symbol; 3. the name.
    if (rank != 0)
        CardPopupParts::Text(p, kListRowFont, StringHelper::Format("%u", rank),
                             row.Cell(CVec2(15.0f, kRowHeight), 0.0f, 0.0f, false, 3.0f, 5.0f, content),
                             CVec2(-7.5f, 0.0f), SPRITE_ALIGNMENT_LEFT);
    ReactiveUI::ReshapeableObject* symbolCell =
        row.Cell(CVec2(kRowHeight, kRowHeight), 0.0f, 0.0f, false, 7.0f, 3.0f, content);
    if (CBasePositionableObject* symbol = guild.sMetadata.Symbol.CreateGuildSymbol(
            p ? p->m_pTextureManager : nullptr, NGuild::SGuildSymbol::EColour::LIGHT))
    {
        const float side = std::max(symbol->GetW(), symbol->GetH());
        if (side > 0.0f)
            symbol->SetScale(kRowHeight / side, kRowHeight / side);
        symbolCell->AddChild(symbol);
    }
    CFontManager* fonts = p ? p->m_pFontManager : nullptr;
    CTextObject* name =
        CardPopupParts::Text(p, kListRowFont, guild.sGuildName, nullptr, CVec2(), SPRITE_ALIGNMENT_LEFT);
    ReactiveUI::ReshapeableObject* nameCell =
        row.Cell(CVec2(name->GetW(), kRowHeight), 1.0f, 1.0f, false, 3.0f, 10.0f, content);
    name->SetX(-name->GetW() / 2.0f);
    nameCell->AddChild(name);

    // 4. The minimum badge, when the clan asks for one.
    const NBadges::SBadgeWinData& badge = guild.sMetadata.MinBadge;
    if (!badge.id.empty() && badge.id != "no_badge")
    {
        ReactiveUI::ReshapeableObject* badgeCell =
            row.Cell(CVec2(kRowHeight, kRowHeight), 0.0f, 0.0f, false, 7.0f, 3.0f, content);
        if (CBasePositionableObject* icon = NBadges::GetBadgeDisplayObj(
                badge, p, fonts ? fonts->GetFont(NBadges::LABEL_FONT) : nullptr, 1, 0, badge.cc, false))
            badgeCell->AddChild(icon);
    }

    // 5. The keys; 6. the members.
    // Left-aligned text sets the key icon and the number side by side, centred as a pair.
    row.Keys(row.Cell(CVec2(78.0f, kRowHeight), 0.0f, 0.0f, false, 5.0f, 5.0f, content), guild.iScore, kListRowFont,
             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT, 0.0f);
    ReactiveUI::ReshapeableObject* membersCell =
        row.Cell(CVec2(60.0f, kRowHeight), 0.0f, 0.0f, false, 5.0f, 5.0f, content);
    CardPopupParts::Sprite(p, "clans_sheet", "clans_member_icon", membersCell, CVec2(-22.0f, 0.0f));
    CardPopupParts::Text(
        p, kListRowFont,
        StringHelper::Format("%i/%i", static_cast<int>(guild.uiNumMembers), static_cast<int>(guild.uiMaxMembers)),
        membersCell, CVec2(30.0f, 0.0f), SPRITE_ALIGNMENT_RIGHT);
    content->SetWH(areaSize);

    // The button: open clans are joined and others applied to by a player without a clan.
    std::string label = "VIEW";
    std::string frame = "clans_rect_button_red";
    if (!IsInGuild() && guild.eStatus == NGuild::EStatus::OPEN)
    {
        label = "JOIN";
        frame = "clans_rect_button";
    }
    else if (!IsInGuild() && guild.eStatus == NGuild::EStatus::FILTERED)
    {
        label = "APPLY";
        frame = "clans_rect_button_yellow";
    }
    CSpriteChangeButton* view =
        GuildScreenParts::SheetButton(p, this, "View_" + guild.sGuildID, frame, frame + "_pressed",
                                      "clans_rect_button_greyed", "", kListButtonFont, buttonColumn, CVec2());
    CardPopupParts::Text(p, kListButtonFont, label, view, CVec2(0.0f, -5.0f));
    GuildScreenParts::FitIn(view, CVec2(65.0f, kRowHeight));
    view->SetDisabled(guild.bFull);

    // The row's edges.
    row.Edges(row.Content(), rowSize.x * 2.0f);
    return row.Finish(nullptr);
}

void CGuildListScreen::AddGuildsToList(const std::vector<NGuild::SGuildInfo>& guilds)
{
    if (m_pList == nullptr)
        return;
    // 1. A row for each clan.
    const size_t visibleRows = GuildScreenParts::VisibleRows(*m_pList, false);
    const size_t before = m_pList->GetItems().size();
    unsigned number = 1;
    std::string names;
    for (const NGuild::SGuildInfo& guild : guilds)
        names += (names.empty() ? "\"" : ", \"") + guild.sGuildName + "\"";
    LOG_WARNING("Clan list: %zu clans listed: %s", guilds.size(), names.c_str());
    for (const NGuild::SGuildInfo& guild : guilds)
    {
        ReactiveUI::CListItem* row = CreateGuildItem(guild, m_bRanked ? number : 0u);
        m_pPopGroup->AddItem(row->m_pContent);
        m_pList->AddItem(row);
        ++number;
    }
    // 2. A short list is padded past the panel; a new or short one is shown from its top.
    if (m_pList->GetItems().size() <= visibleRows)
    {
        GuildScreenParts::PadWithBlankRows(m_pList, visibleRows + 1);
        GuildScreenParts::ScrollToTop(*m_pScroller, m_pList);
    }
    else if (before == 0 || before - 1 < visibleRows)
    {
        GuildScreenParts::ScrollToTop(*m_pScroller, m_pList);
    }
    // 3. In they pop, and again once the list holds them.
    m_pPopGroup->PopIn(0.0f);
    m_bPopInPending = true;
}

void CGuildListScreen::ClearGuildsList()
{
    m_iTemporaryRows = 0;
    m_vGuilds.clear();
    if (m_pScroller != nullptr)
    {
        m_pScroller->SetEnabled(true);
        m_pScroller->SetScroll(CVec2());
    }
    if (m_pPopGroup != nullptr)
        m_pPopGroup->DeleteItems();
    if (m_pList != nullptr)
        m_pList->DeleteItems(true);
}

void CGuildListScreen::RemoveTemporaryRows()
{
    for (; m_iTemporaryRows > 0 && m_pList != nullptr && !m_pList->GetItems().empty(); --m_iTemporaryRows)
    {
        CUIListItem* last = m_pList->GetItems().back();
        if (auto* row = dynamic_cast<ReactiveUI::CListItem*>(last); row != nullptr && row->m_pContent != nullptr)
            m_pPopGroup->RemoveItem(row->m_pContent);
        last->DeleteChildren();
        m_pList->DeleteItem(last, true);
    }
    m_iTemporaryRows = 0;
}

// --- Fetching ---

uint64_t CGuildListScreen::NowMS() const
{
    return static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
}

void CGuildListScreen::CreateNewLookupTask()
{
    m_bRanked = false;
    int32_t mask = 0;
    bool leaderboardMode = false;
    switch (m_iFilterMethod)
    {
    case NGuild::EFilterMethod::TOP_GUILDS:
        // A text of blanks is still a name search.
        leaderboardMode = m_sSearchText.empty();
        mask = leaderboardMode ? 0 : NGuild::EFilterMethod::OPEN_OR_FILTERED;
        m_bRanked = leaderboardMode;
        break;
    case NGuild::EFilterMethod::OPEN:
    case NGuild::EFilterMethod::FILTERED:
        mask = m_iFilterMethod;
        break;
    default:
        break;
    }
    m_pTask = MakeLookupTask(mask, m_sSearchText, leaderboardMode);
}

std::unique_ptr<NGuild::CFetchGuildListTask>
CGuildListScreen::MakeLookupTask(int32_t statusMask, const std::string& query, bool leaderboardMode)
{
    return std::make_unique<NGuild::CFetchGuildListTask>(m_pGamePointers, statusMask,
                                                         static_cast<NLeaderboard::EType::Enum>(m_eLeaderboardType),
                                                         query, leaderboardMode);
}

void CGuildListScreen::StartLookupTask()
{
    if (m_pTask != nullptr)
        m_pTask->Start();
}

void CGuildListScreen::FetchNextPage()
{
    if (m_pTask != nullptr)
        m_pTask->FetchNextPage();
}

void CGuildListScreen::DeleteTask()
{
    m_pTask.reset();
}

void CGuildListScreen::DiscardRequests()
{
    GuildScreenParts::DiscardBoardAndClanRequests();
}

void CGuildListScreen::Search()
{
    LOG_WARNING("Clan list: searching for \"%s\" by %s", m_sSearchText.c_str(), GetFilterText().c_str());
    // 1. Out with the old rows and requests.
    if (m_pPopGroup != nullptr)
        m_pPopGroup->PopOut(0.0f);
    ClearGuildsList();
    if (m_pList != nullptr)
    {
        m_pList->AddItem(CreateLoadingItem());
        m_iTemporaryRows = 1;
    }
    DiscardRequests();
    DeleteTask();
    m_vGuilds.clear();
    if (m_pPopGroup != nullptr)
        m_pPopGroup->DeleteItems();

    // 2. The cached top clans while they are fresh, else a new fetch.
    if (m_iFilterMethod == NGuild::EFilterMethod::TOP_GUILDS && m_sSearchText.empty() &&
        !NGuild::SStorage::TopGuildsInvalid(NowMS()))
    {
        ClearGuildsList();
        m_bRanked = true;
        AddGuildsToList(NGuild::SStorage::TopGuilds);
        return;
    }
    CreateNewLookupTask();
    StartLookupTask();
}

void CGuildListScreen::TakeFinishedPage()
{
    // 1. The temporary rows go.
    RemoveTemporaryRows();
    if (m_pList == nullptr)
        return;
    // 2. A failed page shows the error; 3. else its clans, disbanded ones left out.
    if (m_pTask->m_eError != NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        m_pList->AddItem(CreateErrorItem());
        ++m_iTemporaryRows;
    }
    else
    {
        // A clan an earlier page brought is not listed again.
        std::vector<NGuild::SGuildInfo> page;
        for (const NGuild::SGuildInfo& guild : m_pTask->m_vGuilds)
        {
            const auto listed = [&guild](const NGuild::SGuildInfo& kept) { return kept.sGuildID == guild.sGuildID; };
            if (guild.eStatus == NGuild::EStatus::DISBANDED ||
                std::any_of(m_vGuilds.begin(), m_vGuilds.end(), listed) ||
                std::any_of(page.begin(), page.end(), listed))
                continue;
            page.push_back(guild);
        }
        m_vGuilds.insert(m_vGuilds.end(), page.begin(), page.end());
        if (page.empty())
        {
            LOG_WARNING("Clan list: no clans found");
            m_pList->AddItem(CreateNoResultsItem());
            ++m_iTemporaryRows;
        }
        else
        {
            AddGuildsToList(page);
        }
    }
    // 4. Another page to come waits under a loading row; else the top clans are kept.
    if (m_pTask->m_iPageIndex + 1 < m_pTask->m_iPageCount)
    {
        m_pList->AddItem(CreateLoadingItem());
        ++m_iTemporaryRows;
        return;
    }
    const uint64_t now = NowMS();
    if (m_bRanked && m_pTask->m_eError == NGuild::EError::ERR_GUILD_NO_ERROR && NGuild::SStorage::TopGuildsInvalid(now))
        NGuild::SStorage::UpdateTopGuilds(m_vGuilds, now);
    DeleteTask();
}

void CGuildListScreen::AskForFurtherPages()
{
    if (m_pTask == nullptr || m_pList == nullptr || m_pScroller == nullptr)
        return;
    const bool atEnd = kRowHeight + m_pList->GetH() - m_pList->GetContentsWH().y >= m_pScroller->GetScroll().y;
    if (atEnd && m_pTask->Update() && m_pTask->m_iPageIndex + 1 < m_pTask->m_iPageCount)
        FetchNextPage();
}

// --- Per frame ---

void CGuildListScreen::Process(const SGameTime& time)
{
    if (m_bLeaveRequested)
    {
        m_bLeaveRequested = false;
        if (GetParent() != nullptr)
        {
            Leave();
            return;
        }
    }
    CQuibsBaseScreen::Process(time);
    if (m_pRoot == nullptr)
        return;
    m_pRoot->Process_r(time);
    if (m_pInfoBar != nullptr)
        m_pInfoBar->Process_r(time);
    if (m_pBanner != nullptr)
    {
        // The title's width is known only once its font has loaded.
        GuildScreenParts::FitBanner(m_Banner);
        m_pBanner->Process_r(time);
    }
    UpdateListSpatial();
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);

    // A finished page, then further pages as the player reaches the end.
    if (m_pTask != nullptr && m_pTask->Update() && m_pTask->m_bPageReady)
    {
        m_pTask->m_bPageReady = false;
        TakeFinishedPage();
    }
    AskForFurtherPages();

    if (m_bPopInPending && m_pList != nullptr && !m_pList->GetItems().empty())
    {
        m_pPopGroup->PopIn(0.0f);
        m_bPopInPending = false;
    }
    // Drags only when there is more than the panel shows.
    if (m_pPopGroup != nullptr && m_pPopGroup->GetPoppingState() == POPPED_IN && m_pList != nullptr)
    {
        m_pScroller->SetEnabled(m_pList->GetItems().size() > GuildScreenParts::VisibleRows(*m_pList, false));
    }
}

void CGuildListScreen::Input(const SGameTime& time)
{
    InputAll(time);
    if (m_pList != nullptr)
        m_pList->Input(time, true);
}

void CGuildListScreen::Draw()
{
    if (m_pRoot != nullptr)
        m_pRoot->Draw(true);
    if (m_pInfoBar != nullptr)
        m_pInfoBar->Draw(true);
    if (m_pBanner != nullptr)
        m_pBanner->Draw(true);
}

// --- Buttons ---

bool CGuildListScreen::HandleBackButton()
{
    CBaseScreen* parent = GetParent();
    if (parent != nullptr && (parent->GetScreenRecursive("TextInputScreen") != nullptr ||
                              parent->GetScreenRecursive("GuildCreateScreen") != nullptr))
        return false;
    m_bLeaveRequested = true;
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    return true;
}

void CGuildListScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button);
}

void CGuildListScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    CGameSystemPointers* p = m_pGamePointers;
    if (name == "Sort")
    {
        m_iFilterMethod = NGuild::EFilterMethod::Next(m_iFilterMethod);
        if (m_pFilterText != nullptr)
            m_pFilterText->SetText(GetFilterText());
        Search();
        return;
    }
    if (name == "Search_Edit")
    {
        OpenKeyboardForField();
        return;
    }
    if (name == "Search_Go")
    {
        Search();
        return;
    }
    if (name == "Create")
    {
        CPlayerProfileV1* profile = p ? p->m_pPlayerProfile : nullptr;
        if (!NGuild::SSettings::bGuildCreationEnabled)
        {
            SAlertScreenData alert(nullptr, LocText(m_pLoc, 142u), LocText(m_pLoc, 144u));
            CardPopupParts::OpenScreen(p, this, "AlertScreen", &alert, -10);
        }
        else if (NGuild::SSettings::bClubAccessRequiredToCreateGuild &&
                 (profile == nullptr || !profile->HasCurrentClubRoomMembership()))
        {
            SClubJoinPopupData club;
            club.headline = "CLUB ACCESS REQUIRED";
            CardPopupParts::OpenScreen(p, this, "ClubJoinPopup", &club, -1);
        }
        else if (GetParent() != nullptr)
        {
            CardPopupParts::OpenScreen(p, GetParent(), "GuildCreateScreen", nullptr, -10);
        }
        return;
    }
    if (name.find("View_") != std::string::npos)
    {
        if (!GuildScreenParts::InVisibleRow(button, m_pList))
            return;
        const std::string id = GuildScreenParts::ButtonKey(name);
        SGuildInfoScreenData data;
        data.sGuildInfo.sGuildID = id;
        for (const NGuild::SGuildInfo& guild : m_vGuilds)
        {
            if (guild.sGuildID == id)
                data.sGuildInfo = guild;
        }
        data.bFromGuildList = true;
        if (CBaseScreen* parent = GetParent())
        {
            CardPopupParts::OpenScreen(p, parent, "GuildInfoScreen", &data, -10);
            parent->Unload(this);
        }
        return;
    }
    if (name == "Back")
    {
        Leave();
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
    }
}

void CGuildListScreen::Leave()
{
    CBaseScreen* parent = GetParent();
    if (parent == nullptr)
        return;
    // A menu that made way for the list takes its place again.
    auto* menu = dynamic_cast<CMainMenuScreen*>(parent);
    if (menu != nullptr && menu->GetState() == CMainMenuScreen::eMM_InScreen)
        menu->ChangeState(CMainMenuScreen::eMM_ReturnToMenu);
    parent->Unload(this);
}

// --- Text input ---

void CGuildListScreen::OpenKeyboardForField()
{
    auto* input = new CTextInputScreen();
    STextInputScreenData data(this, m_sSearchText, "Search...", "Search", 1.0f, 137.0f, -1, 6, TextInputRules::None, 0,
                              false);
    data.excludedCharacters = NGuild::SSettings::IllegalSearchCharacters;
    LoadWithData(input, data, -10, 0);
}

void CGuildListScreen::TextInput(const std::string& text)
{
    std::shared_ptr<CFont> font = m_pSearchText != nullptr ? m_pSearchText->GetFont() : nullptr;
    UpdateSearchText(FontHelper::GetAllowedTextForFont(text, font, {}));
}

void CGuildListScreen::TextInputCancel() {}

void CGuildListScreen::TextInputAccept()
{
    Search();
}

void CGuildListScreen::UpdateSearchText(const std::string& text)
{
    m_sSearchText = text;
    if (m_pSearchText != nullptr)
        m_pSearchText->SetText(GetSearchFieldText());
}

std::string CGuildListScreen::GetSearchFieldText() const
{
    return m_sSearchText.empty() || StringHelper::IsAllWhiteSpace(m_sSearchText) ? kListSearchPrompt : m_sSearchText;
}

std::string CGuildListScreen::GetFilterText() const
{
    return NGuild::EFilterMethod::GetString(m_iFilterMethod);
}

// --- Resizing ---

void CGuildListScreen::HandleEvent(ScreenResizedEvent* /*event*/)
{
    m_vPanelSize = ListPanelSize();
    ResizeSearchField();
    FitPanel();
}

void CGuildListScreen::FitPanel()
{
    if (m_pPanel == nullptr)
        return;
    // Scaled to the panel size, below the side columns, its bottom just above the window's.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    m_pPanel->SetScale(m_vPanelSize.x / m_vPanelBaseSize.x, m_vPanelSize.y / m_vPanelBaseSize.y);
    m_pPanel->SetXY(width / 2.0f, height - m_vPanelSize.y / 2.0f - 3.0f);
}

void CGuildListScreen::ResizeSearchField()
{
    const float width = std::max(m_vPanelSize.x - kSearchFieldInset, 40.0f);
    if (m_pSearchInset != nullptr)
        m_pSearchInset->SetW(width);
    if (m_pSearchButton != nullptr)
        m_pSearchButton->SetW(width);
}

// --- Queries ---

bool CGuildListScreen::IsInGuild() const
{
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    return profile != nullptr && !profile->GetActiveGuildID().empty();
}

std::vector<CBaseButton*> CGuildListScreen::GetRowButtons() const
{
    return GuildScreenParts::RowButtons(m_pList);
}

std::vector<std::string> CGuildListScreen::GetMessageRows() const
{
    return GuildScreenParts::MessageRows(m_pList);
}

namespace
{
const CScreenRegistration kGuildListScreenRegistration("GuildListScreen", MakeScreen<CGuildListScreen>);
} // namespace
