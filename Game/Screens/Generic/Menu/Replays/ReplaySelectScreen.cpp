#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Advertising/RewardedAdPopup.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Replays/ReplayCardListItem.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Screens/Generic/Menu/Replays/SpectateWaitScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentContainer.h"
#include "Game/Settings/TournamentSession.h"
#include "Game/Settings/TournamentSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"

namespace Replays
{
namespace
{
constexpr float kCellHeight = 113.0f;
constexpr int kColumns = 2;
} // namespace

CReplaySelectScreen::CReplaySelectScreen(CGameSystemPointers* pointers)
    : CListBrowserScreen("ReplaySelectScreen", pointers, "REPLAYS", kBrowserBlackFont),
      IAdListener(pointers ? pointers->m_pAdManager : nullptr)
{
    LoadCategory(kCategoryNames, kCategoryTable, 8, eIndexingMode_Enumeration);
}

CReplaySelectScreen::~CReplaySelectScreen()
{
    CObserver<LoginCompleted>::Subscribe(nullptr);
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    CObserver<CAdWillNotShow>::Subscribe(nullptr);
    CObserver<CWatchMatchEvent>::Subscribe(nullptr);
    if (m_pTransitions != nullptr && m_iTransition >= 0)
        m_pTransitions->DeleteTransition(m_iTransition);
    if (m_pModalLayer)
        m_pModalLayer->DeleteChildren();
    m_pRoot->DeleteChildren();
}

std::string CReplaySelectScreen::FilterLabelText(eReplayFilter filter) const
{
    uint32_t name = 177;
    switch (filter)
    {
    case eReplayFilter_Prestige:
        name = 178;
        break;
    case eReplayFilter_Assault:
        name = 179;
        break;
    case eReplayFilter_Long:
        name = 182;
        break;
    default:
        break;
    }
    return StringHelper::Format(Text(176).c_str(), Text(name).c_str());
}

bool CReplaySelectScreen::IsLoadingPanelShown() const
{
    return m_pLoadingPanel != nullptr && m_pLoadingPanel->m_bVisible;
}

// ---------------------------------------------------------------------------------------------
// Building

void CReplaySelectScreen::Init(IScreenData* data)
{
    // 1. Base; a reward screen left over goes.
    CQuibsBaseScreen::Init(data);
    if (CBaseScreen* reward = FindRootScreen(this, m_pScreenManager)->GetScreenRecursive("LeaderboardRewardScreen"))
    {
        if (reward->GetParent() != nullptr)
            reward->GetParent()->Unload(reward);
    }

    // 2. The data, or Live / Any back to the main menu.
    eReplayCategory startCategory = eReplayCategory_Live;
    eReplayFilter startFilter = eReplayFilter_Any;
    if (const auto* given = ReceivedData(data))
    {
        m_sPendingScreenName = given->sReturnScreen;
        m_pReturnData = given->pReturnData;
        m_Data = *given;
        startCategory = static_cast<eReplayCategory>(given->iCategory);
        startFilter = static_cast<eReplayFilter>(given->iFilter);
    }
    else
    {
        BR_ASSERT(false, "Invalid screen data passed to ReplaySelectScreen");
        m_sPendingScreenName.clear();
        m_pReturnData = nullptr;
    }

    // 3. Assets.
    for (const char* sheet : {"lobby_screen", "clans_sheet", "map_preview_thumbs", "shop_towers", "card_vornix_quibs",
                              "battle_cards", "power_cards", "in_game_hud", "rule_icons", "shared_sheet"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font : {kBrowserBlackFont, "vudadure_44", kBrowserYellowFont, "vudadure_20", "vudadure_24",
                             "vudadure_24_black_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);

    // 4. The transition that drives every slide, and the scene.
    if (m_pTransitions != nullptr)
        m_iTransition = m_pTransitions->CreateTransition(0, true);
    BuildHeader();

    // 5. The searched player and the search text.
    m_sHiddenSearchID = m_Data.sHiddenSearchID;
    Session::s_sHiddenSearchID = m_Data.sHiddenSearchID;
    Session::s_bUserSearchSortByLikes = m_Data.bSortByLikes;
    UpdateSearchText(!m_Data.sSearchText.empty() ? m_Data.sSearchText : m_Data.sFakeSearchText);
    if (!m_Data.sSearchText.empty())
        m_Filter.searchText = m_Data.sSearchText;
    Session::s_sReplaySearch = m_Data.sSearchText;
    Session::s_sReplayFakeSearch = m_Data.sFakeSearchText;

    // 6. The start category and filter, without a search yet.
    SelectCategory(startCategory, false);
    SelectFilter(startFilter, false);

    // 7. The list and the rest of the body.
    BuildBody();

    // 8. The title and the currency overlay make way; what the screen listens to.
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideTitleEvent>());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    CObserver<CWatchMatchEvent>::Subscribe(m_pEventManager);
    CObserver<CAdWillNotShow>::Subscribe(m_pEventManager);

    // 9. The feature has been seen.
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (Settings::bFrontendEnabled && profile != nullptr && !profile->HasSeenFeature("LUMO"))
        profile->SeenNewFeature("LUMO");
}

void CReplaySelectScreen::BuildHeader()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float W = static_cast<float>(globals->screenWidth.load());
    const float H = static_cast<float>(globals->screenHeight.load());
    std::shared_ptr<CFont> yellow = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBrowserYellowFont) : nullptr;
    std::shared_ptr<CFont> black = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBrowserBlackFont) : nullptr;
    auto frame = [this](const char* sheet, const std::string& name)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr; };

    // The centred node with the header root and the list container, both out of view.
    m_pCentre = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pCentre->SetXY(W / 2.0f, H / 2.0f);
    m_pHeaderRoot = m_pCentre->AddChild(std::make_unique<CBasePositionableObject>());
    m_pHeaderRoot->SetXY(0.0f, -H);
    m_pListContainer = m_pCentre->AddChild(std::make_unique<CBasePositionableObject>());
    m_pListContainer->SetXY(0.0f, -1.2f * H);

    // The header panel.
    CCompoundSprite* header = MakeHeaderPanel();
    header->SetXY(0.0f, header->GetH() * header->GetScale().y - H / 2.0f - 10.0f);
    m_pHeaderRoot->AddChild(header);

    // The title.
    MakeLabel(yellow, Text(171), CVec2(0.0f, -28.0f), 1.0f, SPRITE_ALIGNMENT_CENTRE, header);

    // The page toggle: this page (GAMES) selected, TOURNAMENTS a button.
    auto* toggle = header->AddChild(std::make_unique<CBasePositionableObject>());
    toggle->SetXY(0.0f, -4.0f);
    CTextObject* games = MakeLabel(yellow, "GAMES", CVec2(-10.0f, -4.0f), 0.8f, SPRITE_ALIGNMENT_RIGHT, toggle);
    CTextObject* tournaments =
        MakeLabel(yellow, "TOURNAMENTS", CVec2(10.0f, -4.0f), 0.8f, SPRITE_ALIGNMENT_LEFT, toggle);
    const float wG = LabelWidth(games);
    const float wT = LabelWidth(tournaments);
    const float shift = -(wG + 20.0f + wT) / 2.0f + wG + 18.0f;
    games->SetXY(games->GetXY() + CVec2(shift, 0.0f));
    tournaments->SetXY(tournaments->GetXY() + CVec2(shift, 0.0f));
    CSprite* gamesRadio = nullptr;
    SetupSprite(&gamesRadio, toggle, CVec2(games->GetXY().x - wG - 7.0f, -4.0f), kBrowserSheet, "radio_button",
                SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    CSprite* gamesFill = nullptr;
    SetupSprite(&gamesFill, gamesRadio, CVec2(), kBrowserSheet, "radio_button_fill", SPRITE_ALIGNMENT_CENTRE,
                SPRITE_ALIGNMENT_CENTRE);
    CSprite* tournamentsRadio = nullptr;
    SetupSprite(&tournamentsRadio, toggle, CVec2(tournaments->GetXY().x - 7.0f, -4.0f), kBrowserSheet, "radio_button",
                SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    auto* tournamentsButton = toggle->AddChild(std::make_unique<CColouredButton>(
        m_pInput, "tournaments", CVec2(tournaments->GetXY().x + wT / 2.0f, -4.0f), CVec2(wT + 16.0f, 30.0f), false));
    tournamentsButton->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
    m_Buttons.Add(tournamentsButton, this);

    // The filter button with the current filter's name.
    auto* filter = header->AddChild(std::make_unique<CSpriteChangeButton>(
        m_pInput, "filter", CVec2(-230.0f, 19.0f), frame(kBrowserSheet, "leaderboard_button"),
        frame(kBrowserSheet, "leaderboard_button_pressed"), frame(kBrowserSheet, "leaderboard_button_selected"), "TAP",
        true));
    m_Buttons.Add(filter, this);
    m_pFilterLabel =
        MakeLabel(yellow, FilterLabelText(eReplayFilter_Any), CVec2(), 0.8f, SPRITE_ALIGNMENT_CENTRE, filter);

    // The search button and the search box left of it.
    auto* search = header->AddChild(std::make_unique<CSpriteChangeButton>(
        m_pInput, "search_go", CVec2(230.0f, 19.0f), frame(kBrowserSheet, "leaderboard_button"),
        frame(kBrowserSheet, "leaderboard_button_pressed"), frame(kBrowserSheet, "leaderboard_button_selected"), "TAP",
        true));
    m_Buttons.Add(search, this);
    FitLabel(MakeLabel(yellow, Text(172), CVec2(), 0.8f, SPRITE_ALIGNMENT_CENTRE, search), search->GetW() - 6.0f);
    const float boxRight = search->GetXY().x - search->GetW() / 2.0f - 3.0f;
    CNineSlice* box = UIHelpers::CreateInset(CVec2(boxRight - 215.0f / 2.0f, 20.0f), CVec2(215.0f, 26.0f),
                                             m_pTextureManager, kBrowserSheet, "small_recess_blue");
    header->AddChild(box);
    auto* edit =
        box->AddChild(std::make_unique<CColouredButton>(m_pInput, "search_edit", CVec2(), CVec2(215.0f, 30.0f), false));
    edit->SetColour(200, 200, 200, 0, COLOURED_CORNER_ALL);
    m_Buttons.Add(edit, this);
    m_pSearchText = MakeLabel(black, "", CVec2(-215.0f / 2.0f + 5.0f, 0.0f), 0.95f, SPRITE_ALIGNMENT_LEFT, box);

    // The store button, left of the search box's right end.
    auto* store = header->AddChild(
        std::make_unique<CStoreButton>(m_pGamePointers, m_pInput, "store_button", CVec2(230.0f, -17.0f),
                                       frame("shared_sheet", "tutorial_store_button"), "TAP", true));
    store->SetScale(0.8f, 0.8f);
    store->SetXY(search->GetXY().x - search->GetW() * store->GetScale().x, -17.0f);
    store->plainMode = true; // no badges beside the search box
    store->Update(true);
    m_Buttons.Add(store, this);

    // The category row.
    BuildCategoryRow(header);
    m_fHeaderRestY = 0.0f;
}

void CReplaySelectScreen::BuildCategoryRow(CBasePositionableObject* header)
{
    std::shared_ptr<CFont> yellow = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBrowserYellowFont) : nullptr;
    auto* row = header->AddChild(std::make_unique<CBasePositionableObject>());
    float x = 0.0f;
    for (int category = eReplayCategory_Live; category <= eReplayCategory_MyReplays; ++category)
    {
        CTextObject* label = MakeLabel(yellow, Text(static_cast<uint32_t>(184 + category)), CVec2(x, -5.0f), 0.9f,
                                       SPRITE_ALIGNMENT_LEFT, row);
        const float width = LabelWidth(label);
        CSprite* fill = AddCategoryChoice(row, kCategoryTable[category], x, -5.0f, width);
        m_CategoryFills.emplace_back(static_cast<eReplayCategory>(category), fill);
        x += width + 30.0f;
    }
    row->SetXY(-(x - 30.0f) / 2.0f + 5.0f, 45.0f);
    FitRowToDisplay(row, x - 30.0f, 45.0f);
}

void CReplaySelectScreen::BuildBody()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float W = static_cast<float>(globals->screenWidth.load());
    const float H = static_cast<float>(globals->screenHeight.load());
    const float wide = std::max(H * globals->layoutAspectRatio, static_cast<float>(globals->fullWidth.load()));
    std::shared_ptr<CFont> black = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBrowserBlackFont) : nullptr;
    const SSpriteInfo* wheel =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kBrowserSheet, "loading_wheel") : nullptr;

    // The list: two columns of cards below the header.
    SCardList cards;
    cards.position = CVec2(0.0f, 100.0f - H / 2.0f);
    cards.size = CVec2(W, H - 100.0f);
    cards.cellSize = c_vec2ReplayCardSize + c_vec2ReplayCardMargin;
    cards.columns = kColumns;
    cards.rangeFrom = CVec2(0.0f, -(H - 105.0f) / 2.0f);
    cards.rangeTo = CVec2(0.0f, 50.0f);
    cards.scroll = CVec2(0.0f, 110.0f);
    cards.momentum = true;
    BuildCardList(m_pListContainer, cards);

    // "No replays found." at the centre.
    m_pNoReplaysText = MakeLabel(black, "No replays found.", CVec2(), 1.0f, SPRITE_ALIGNMENT_CENTRE, m_pListContainer);
    m_pNoReplaysText->m_bVisible = false;

    // The shade at the bottom, fading upwards.
    m_fShadeRestY = H / 2.0f - 40.0f;
    m_pBottomShade =
        m_pCentre->AddChild(std::make_unique<CColouredQuad>(CVec2(0.0f, m_fShadeRestY), CVec2(wide, 80.0f)));
    m_pBottomShade->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
    m_pBottomShade->SetColour(0, 0, 0, 255, 2);
    m_pBottomShade->SetColour(0, 0, 0, 255, 3);

    // The loading panel.
    m_pLoadingPanel = m_pCentre->AddChild(std::make_unique<CBasePositionableObject>());
    m_pLoadingText = MakeLabel(black, "", CVec2(), 1.0f, SPRITE_ALIGNMENT_CENTRE, m_pLoadingPanel);
    m_pLoadingText->SetWrap(0.7f * W, true);
    auto* spinner = m_pLoadingPanel->AddChild(std::make_unique<CSpinner>(wheel));
    spinner->SetXY(0.0f, 50.0f);
    m_pLoadingPanel->m_bVisible = false;

    // The back button at the bottom left.
    PopupLayouts::SBackButton look;
    look.labelPosition = CVec2(20.0f, 5.0f);
    look.areaMargin = {0.0f, 0.0f, 10.0f, 15.0f};
    m_pBackButton = AddBackButton(look);
    const float bw = m_pBackButton->GetW() * m_pBackButton->GetScale().x;
    const float bh = m_pBackButton->GetH() * m_pBackButton->GetScale().y;
    const AnchoredPosition anchor(AnchoredPosition::Left | AnchoredPosition::Bottom, CVec2(bw + 5.0f, 2.0f - bh));
    m_pBackButton->SetXY(std::round(static_cast<float>(anchor.m_x)), std::round(static_cast<float>(anchor.m_y)));
    m_fBackRestX = 0.0f;

    // The modal layer, drawn over everything while an ad is due.
    m_pModalLayer = std::make_unique<CBasePositionableObject>();
    auto* dim = m_pModalLayer->AddChild(std::make_unique<CColouredQuad>(CVec2(W / 2.0f, H / 2.0f), CVec2(wide, H)));
    dim->SetColour(0, 0, 0, 150, COLOURED_CORNER_ALL);
    auto* modalSpinner = m_pModalLayer->AddChild(std::make_unique<CSpinner>(wheel));
    modalSpinner->SetXY(W / 2.0f, H / 2.0f);
    m_pModalLayer->m_bVisible = false;
}

void CReplaySelectScreen::Uninit()
{
    // The layer is no child of the scene tree: its children go with it.
    if (m_pModalLayer)
        m_pModalLayer->DeleteChildren();
    m_pModalLayer.reset();
    if (Replays::CReplayManager* replays = m_pGamePointers ? m_pGamePointers->m_pReplayManager : nullptr)
        replays->CancelRequests();
    CQuibsBaseScreen::Uninit();
    if (GetParent() != nullptr)
    {
        if (CBaseScreen* blank = GetParent()->GetScreen("BlankScreen"))
            GetParent()->Unload(blank);
    }
    if (m_sPendingScreenName != "TournamentSelectScreen")
        CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// The sub-states

void CReplaySelectScreen::Show()
{
    CQuibsBaseScreen::Show();
    ChangeSubState(eSubState_Intro);
}

bool CReplaySelectScreen::ReShow()
{
    ChangeSubState(eSubState_ReShow);
    return true;
}

void CReplaySelectScreen::ChangeSubState(eSubState next)
{
    m_eSubState = next;
    auto slide = [this](float from, float to)
    {
        if (m_pTransitions != nullptr && m_iTransition >= 0)
            m_pTransitions->ChangeTransition(m_iTransition, from, to, kSlideSeconds, TRANSITION_QUAD_IN, 0, true);
    };
    switch (next)
    {
    case eSubState_Intro:
    case eSubState_ReShow:
        slide(1.0f, 0.0f);
        break;
    case eSubState_Searching:
        EnterSearching();
        break;
    case eSubState_SearchingMatch:
        EnterSearchingMatch();
        break;
    case eSubState_ListIn:
        slide(1.0f, 0.0f);
        ShowLoadingPanel(false);
        break;
    case eSubState_Browsing:
        m_eResumeSubState = eSubState_Browsing;
        if (m_bBusy)
        {
            ShowLoadingPanel(true, Text(174));
            m_pNoReplaysText->m_bVisible = false;
        }
        else
            ShowLoadingPanel(false);
        break;
    case eSubState_ListOut:
    case eSubState_Closing:
        slide(0.0f, 1.0f);
        break;
    default:
        break;
    }
    ProcessTransition();
}

void CReplaySelectScreen::ProcessTransition()
{
    const float v =
        m_pTransitions != nullptr && m_iTransition >= 0 ? m_pTransitions->GetCurrentValue(m_iTransition) : 0.0f;
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float W = static_cast<float>(globals->screenWidth.load());
    const float H = static_cast<float>(globals->screenHeight.load());
    const bool chrome =
        m_eSubState == eSubState_Intro || m_eSubState == eSubState_Closing || m_eSubState == eSubState_ReShow;
    const bool list =
        m_eSubState == eSubState_ListIn || m_eSubState == eSubState_ListOut || m_eSubState == eSubState_ReShow;
    if (chrome)
    {
        m_pBackHolder->SetXY(-W * v, 0.0f);
        m_pHeaderRoot->SetXY(0.0f, m_fHeaderRestY - H * v);
        m_pBottomShade->SetXY(0.0f, m_fShadeRestY + 100.0f * v);
    }
    if (list)
        m_pListContainer->SetXY(0.0f, -1.2f * H * v);
}

void CReplaySelectScreen::TransitionFinished()
{
    switch (m_eSubState)
    {
    case eSubState_Intro:
        ChangeSubState(m_Data.sMatchID.empty() ? eSubState_Searching : eSubState_SearchingMatch);
        break;
    case eSubState_ListIn:
        ChangeSubState(eSubState_Browsing);
        break;
    case eSubState_ListOut:
        if (m_bRefreshRequested)
        {
            m_bRefreshRequested = false;
            ChangeSubState(eSubState_Searching);
        }
        else
            ChangeSubState(eSubState_Closing);
        break;
    case eSubState_Closing:
        FinishClosing();
        break;
    case eSubState_ReShow:
        ChangeSubState(m_eResumeSubState);
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
        break;
    default:
        break;
    }
}

void CReplaySelectScreen::Process(const SGameTime& time)
{
    ProcessSubState(time);
    m_pRoot->Process_r(time);
    if (m_pModalLayer)
        m_pModalLayer->Process_r(time);
}

void CReplaySelectScreen::ProcessSubState(const SGameTime& time)
{
    m_AdWait.Process(time.fDeltaTime);
    switch (m_eSubState)
    {
    case eSubState_Intro:
    case eSubState_ListIn:
    case eSubState_ListOut:
    case eSubState_Closing:
    case eSubState_ReShow:
        ProcessTransition();
        if (m_pTransitions == nullptr || m_iTransition < 0 || m_pTransitions->IsEnded(m_iTransition))
            TransitionFinished();
        return;
    case eSubState_Searching:
    case eSubState_Browsing:
        break;
    default:
        return;
    }
    RunDeferredButton();
    if (m_eSubState == eSubState_Searching)
    {
        CheckResetNotice();
        return;
    }
    for (CUIListItem* item : m_pList->GetItems())
    {
        if (auto* card = dynamic_cast<CReplayCardListItem*>(item))
            card->UpdateExpiryDisplay();
    }
    ShowResetNotice();
}

void CReplaySelectScreen::Input(const SGameTime& time)
{
    if (m_eSubState != eSubState_Searching && m_eSubState != eSubState_Browsing)
        return;
    if (m_pDeferredButton != nullptr || (m_pModalLayer && m_pModalLayer->m_bVisible))
        return;
    CListBrowserScreen::Input(time);
}

void CReplaySelectScreen::Draw()
{
    CListBrowserScreen::Draw();
    if (m_pModalLayer && m_pModalLayer->m_bVisible)
        m_pModalLayer->Draw(true);
}

bool CReplaySelectScreen::HandleBackButton()
{
    CBaseScreen* root = FindRootScreen(this, m_pScreenManager);
    for (const char* name : {"BadgeInfoScreen", "SignInPopup", "PlayerStatsScreen", "ShopScreen",
                             "BRLoginInputBlockingScreen", "TextInputScreen"})
    {
        if (root->GetScreenRecursive(name) != nullptr)
            return false;
    }
    Close();
    return true;
}

void CReplaySelectScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button != nullptr && !DeferFlashingButton(button))
        HandleButton(button);
}

void CReplaySelectScreen::Close()
{
    ChangeSubState(m_eSubState == eSubState_Browsing ? eSubState_ListOut : eSubState_Closing);
}

void CReplaySelectScreen::CloseToMenu()
{
    Close();
    m_sPendingScreenName.clear();
}

bool CReplaySelectScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    m_sPendingScreenName = name;
    m_pOwnedReturnData.reset(data);
    m_pReturnData = data;
    Close();
    return true;
}

void CReplaySelectScreen::FinishClosing()
{
    m_eSubState = eSubState_None;
    auto* menu =
        dynamic_cast<CMainMenuScreen*>(FindRootScreen(this, m_pScreenManager)->GetScreenRecursive("MainMenuScreen"));
    CMainMenuScreen::eState next = CMainMenuScreen::eMM_ReturnToMenu;
    const std::string& target = m_sPendingScreenName;
    if (target.empty() || target == "SelectPlayScreen")
    {
        Tournament::Session::LastSearchParameters = Tournament::STournamentSearch();
        if (!target.empty() && menu != nullptr)
        {
            menu->m_sPendingHitButton = target;
            next = CMainMenuScreen::eMM_ReturnToPendingSubMenu;
        }
    }
    else if (target == "Store")
    {
        if (menu != nullptr)
            menu->m_sPendingHitButton = target;
        next = CMainMenuScreen::eMM_OpenPendingScreen;
    }
    else if (target == "TournamentSelectScreen")
    {
        if (CQuibsBaseScreen* screen =
                GetScreenForParadigm(target, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        {
            if (menu != nullptr)
                menu->Load(screen, m_pReturnData, -10.0f, 0);
            else
                delete screen;
        }
        next = CMainMenuScreen::eMM_OpenPendingScreen;
    }
    else
    {
        Tournament::Session::LastSearchParameters = Tournament::STournamentSearch();
        BR_ASSERT(false, "Unhandled return screen");
    }
    if (menu != nullptr)
        menu->ChangeState(next);
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

// ---------------------------------------------------------------------------------------------
// Categories, filters and searching

void CReplaySelectScreen::SelectCategory(eReplayCategory category, bool refresh)
{
    if (category == m_eCategory)
        return;
    for (const auto& [which, fill] : m_CategoryFills)
        fill->m_bVisible = which == category;
    m_eCategory = category;
    if (category != eReplayCategory_UserSearch)
        m_Filter.searchText = m_sSearchText;
    UpdateFilter(m_eCategory, m_eFilter);
    if (refresh)
    {
        m_bRefreshRequested = true;
        Close();
    }
}

void CReplaySelectScreen::SelectFilter(eReplayFilter filter, bool refresh)
{
    if (filter == m_eFilter)
        return;
    m_eFilter = filter;
    if (m_pFilterLabel != nullptr)
    {
        m_pFilterLabel->SetScale(0.8f, 0.8f);
        m_pFilterLabel->SetText(FilterLabelText(filter));
        if (auto* button = dynamic_cast<CBasePositionableObject*>(GetButton("filter")))
            FitLabel(m_pFilterLabel, button->GetW() - 6.0f);
    }
    UpdateFilter(m_eCategory, m_eFilter);
    if (refresh)
    {
        m_bRefreshRequested = true;
        Close();
    }
}

void CReplaySelectScreen::UpdateFilter(eReplayCategory category, eReplayFilter filter)
{
    SBrowserSearch search;
    search.category = category;
    search.filter = filter;
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
        search.followedPlayers = profile->Following;
    search.userID = SignedInUserID();
    search.hiddenSearchID = m_sHiddenSearchID;
    search.sortByLikes = m_Data.bSortByLikes;
    UpdateSearchFilter(m_Filter, search);
}

void CReplaySelectScreen::UpdateSearchText(const std::string& text)
{
    m_sSearchText = text;
    Session::s_sReplaySearch = text;
    if (m_pSearchText != nullptr)
    {
        m_pSearchText->SetScale(0.95f, 0.95f);
        m_pSearchText->SetText(text.empty() || IsAllSpace(text) ? Text(175) : text);
        FitLabel(m_pSearchText, 205.0f);
    }
}

void CReplaySelectScreen::EnterSearching()
{
    // 1. An empty list while the search runs.
    m_eResumeSubState = eSubState_Searching;
    m_pList->DeleteItems(true);
    ShowLoadingPanel(true, Text(173));
    m_pNoReplaysText->m_bVisible = false;
    // 2. Nobody followed: nothing to ask.
    if (m_eCategory == eReplayCategory_Followed && m_Filter.players.empty())
    {
        ReplaySearchResults({});
        return;
    }
    // 3. The search.
    SearchReplays(m_Filter, FlagToString(kCategoryNames, static_cast<unsigned long long>(m_eCategory)));
}

void CReplaySelectScreen::SendSearchAnalytics(const char* name,
                                              std::vector<std::pair<std::string, std::string>> pairs) const
{
    REZodedudadData event(name);
    for (const auto& [key, value] : pairs)
        event.AddPair(key, value);
    event.AddPair("search",
                  !Session::s_sHiddenSearchID.empty() ? Session::s_sHiddenSearchID : Session::s_sReplaySearch);
    event.AddPair("category", sReplayCategory[std::clamp<int>(Session::s_eReplayCategory, 0, 7)]);
    event.AddPair("filter", sReplayFilter[std::clamp<int>(Session::s_eReplayFilter, 0, 5)]);
    event.AddPair("sessionMatches", std::to_string(Session::uMatchesViewed));
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, 2);
}

void CReplaySelectScreen::SearchReplays(const CSearchFilter& filter, const std::string& hint)
{
    SendSearchAnalytics("LMOSearch", {});
    CReplayManager* replays = m_pGamePointers ? m_pGamePointers->m_pReplayManager : nullptr;
    if (replays == nullptr)
    {
        LOG_ERROR("ReplaySelectScreen: no replay manager to search with");
        ReplaySearchResults({});
        return;
    }
    replays->SearchReplays(
        filter, [this](std::vector<tSharedReplay> found) { ReplaySearchResults(std::move(found)); },
        Settings::uReplayLimit, 0, hint);
}

void CReplaySelectScreen::ReplaySearchResults(std::vector<tSharedReplay> replays)
{
    if (m_eSubState != eSubState_Searching)
        return;
    UpdateListScroller(replays);
    ChangeSubState(eSubState_ListIn);
}

void CReplaySelectScreen::UpdateListScroller(const std::vector<tSharedReplay>& replays)
{
    const float H = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    // 1. From the top, empty.
    m_pScroller->SetScroll(CVec2(0.0f, 0.0f));
    m_pList->DeleteItems(true);
    // 2. A card per record.
    const bool expiry = m_eCategory == eReplayCategory_Followed || m_eCategory == eReplayCategory_MyReplays;
    for (const tSharedReplay& replay : replays)
    {
        auto* card = new CReplayCardListItem(c_vec2ReplayCardSize, m_pGamePointers, expiry, true);
        card->SetReplay(replay);
        m_pList->AddItem(card);
    }
    // 3. A list that fits is not dragged.
    const float rows = std::ceil(static_cast<float>(replays.size()) * 0.5f);
    SetListDraggable(rows * kCellHeight >= H - 100.0f, CVec2(0.0f, -(H - 105.0f) / 2.0f), CVec2(0.0f, 50.0f));
    // 4. A row of empty cells so that the last row scrolls clear of the shade.
    for (size_t i = 0; i < ReplayListFillerCount(replays.size()); ++i)
        m_pList->AddItem(std::make_unique<CUIListItem>(c_vec2ReplayCardSize));
    // 5. The empty list says so.
    m_pNoReplaysText->m_bVisible = m_pList->GetItems().empty();
}

void CReplaySelectScreen::ShowLoadingPanel(bool show, const std::string& message)
{
    m_pLoadingPanel->m_bVisible = show;
    if (show && !message.empty())
        m_pLoadingText->SetText(message);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void CReplaySelectScreen::HandleButton(CBaseButton* button)
{
    const std::string name = button->GetName();
    const bool idle = m_eSubState == eSubState_Browsing && !m_bBusy;
    if (name == "Back")
        Close();
    else if (name.find("filter") != std::string::npos)
    {
        if (idle)
            SelectFilter(NextReplayFilter(m_eFilter), true);
    }
    else if (name.find("category_") != std::string::npos)
    {
        if (!idle)
            return;
        const auto category = static_cast<eReplayCategory>(StringToFlag(kCategoryNames, name));
        BRSession* session = BRManager::GetManager() ? BRManager::GetManager()->GetSessionModule() : nullptr;
        if (category == eReplayCategory_MyReplays && (session == nullptr || session->GetState() != BRSessionStateOpen))
        {
            ShowSignInPrompt();
            m_eCategoryAfterSignIn = eReplayCategory_MyReplays;
        }
        else
            SelectCategory(category, true);
    }
    else if (name == "search_edit")
    {
        if (idle)
            OpenKeyboardForField();
    }
    else if (name == "search_go")
    {
        if (idle)
        {
            m_bRefreshRequested = true;
            Close();
        }
    }
    else if (name == "CloudConnect")
    {
        BRSession* session = BRManager::GetManager() ? BRManager::GetManager()->GetSessionModule() : nullptr;
        if (CApp* app = m_pApp; app != nullptr && app->GetGoogleReachable() == REACH_NOT_REACHABLE)
        {
            SAlertScreenData alert(nullptr, "NOT CONNECTED!",
                                   "Unable to detect an internet connection, please connect to a network and try "
                                   "again.");
            alert.messageAlignment = static_cast<SPRITE_ALIGNMENT>(1);
            alert.wrapFactor = 0.9f;
            if (CQuibsBaseScreen* screen =
                    GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
                FindRootScreen(this, m_pScreenManager)->LoadWithData(screen, alert, -10.0f, 0);
            return;
        }
        if (CQuibsBaseScreen* blocking = GetScreenForParadigm(
                "BRLoginInputBlockingScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
            FindRootScreen(this, m_pScreenManager)->Load(blocking, nullptr, -20.0f, 0);
        if (session != nullptr)
            session->Open(true, true, false);
        CMainMenuScreen::s_bShowBackupNotification = true;
        CMainMenuScreen::SetLoginPromptAnalyticsInfo("CReplaySelectScreen");
    }
    else if (name == "tournaments")
    {
        if (!Tournament::Settings::bEnabled)
        {
            LoadAlert(FindRootScreen(this, m_pScreenManager), Tournament::Settings::sTournamentsDisabledTitle,
                      Tournament::Settings::sTournamentsDisabledMessage, -10.0f);
            return;
        }
        BRSession* session = BRManager::GetManager() ? BRManager::GetManager()->GetSessionModule() : nullptr;
        const BRSessionState state = session != nullptr ? session->GetState() : BRSessionStateClosed;
        if (state == BRSessionStateOpen || state == BRSessionStateOpenNewUser)
            // Opened from here, the browser is for watching, with the last search.
            CloseToScreen("TournamentSelectScreen", TournamentContainer::NewSelectScreenData(true));
        else
            ShowSignInPopup(Text(253), Text(254), "Tournaments");
    }
    else if (name == "store_button")
        CloseToScreen("Store", nullptr);
    else if (name.find("LMO_RESET") != std::string::npos)
        MarkResetNoticeSeen();
}

void CReplaySelectScreen::ShowSignInPrompt()
{
    ShowSignInPopup("SIGN IN", "You must be signed in to find your replays in the 'My Replays' category.",
                    "CReplaySelectScreen");
}

void CReplaySelectScreen::OpenKeyboardForField()
{
    OpenSearchKeyboard(m_sSearchText, "Search...", "Search", TextInputRules::None);
}

void CReplaySelectScreen::TextInputAccept()
{
    if (m_sSearchText == m_Filter.searchText)
        return;
    m_Filter.searchText = m_sSearchText;
    m_bRefreshRequested = true;
    Close();
}

void CReplaySelectScreen::TextInputCancel()
{
    if (m_sSearchText.empty() && !m_Filter.searchText.empty())
    {
        TextInputAccept();
        return;
    }
    if (m_sSearchText != m_Filter.searchText)
        UpdateSearchText(m_Filter.searchText);
}

void CReplaySelectScreen::HandleEvent(LoginCompleted* event, bool& /*handled*/)
{
    if (event->m_eState != BRSessionStateClosedLoginFailed && m_eCategoryAfterSignIn != eReplayCategory_NULL)
        SelectCategory(m_eCategoryAfterSignIn, true);
}

void CReplaySelectScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/) {}

// ---------------------------------------------------------------------------------------------
// The replays-reset notice

void CReplaySelectScreen::CheckResetNotice()
{
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr)
        return;
    m_bResetNoticePending = true;
    if (Settings::compatibleMatchmakingVersions.empty())
        return;
    for (const std::string& version : Settings::compatibleMatchmakingVersions)
    {
        if (m_bResetNoticePending)
            m_bResetNoticePending = !profile->KnowsAboutAndHasSeenFeature("LMO_" + version + "_RESET");
    }
    if (!m_bResetNoticePending && !Settings::sLMOResetManualFeature.empty())
        m_bResetNoticePending =
            !profile->KnowsAboutAndHasSeenFeature("LMO_" + Settings::sLMOResetManualFeature + "_RESET");
}

void CReplaySelectScreen::ShowResetNotice()
{
    if (!m_bResetNoticePending || GetScreenRecursive("AlertScreen") != nullptr)
        return;
    if (!Settings::sLMOResetDescription.empty())
    {
        SAlertScreenData alert(this, Settings::sLMOResetTitle, Settings::sLMOResetDescription);
        alert.messageAlignment = static_cast<SPRITE_ALIGNMENT>(1);
        alert.buttonNameSuffix = "LMO_RESET";
        if (CQuibsBaseScreen* screen =
                GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
            LoadWithData(screen, alert, -10.0f, 0);
    }
    m_bResetNoticePending = false;
}

void CReplaySelectScreen::MarkResetNoticeSeen()
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr)
        return;
    for (const std::string& version : Settings::compatibleMatchmakingVersions)
        profile->AddFeature("LMO_" + version + "_RESET", true);
    profile->AddFeature("LMO_" + Settings::sLMOResetManualFeature + "_RESET", true);
    profile->Save(m_pFileIO, nullptr);
}

void CReplaySelectScreen::LoadAlert(CBaseScreen* parent, const std::string& title, const std::string& message,
                                    float depth, IButtonDelegate* delegate, const std::string& suffix)
{
    SAlertScreenData alert(delegate, title, message);
    alert.buttonNameSuffix = suffix;
    if (CQuibsBaseScreen* screen =
            GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        parent->LoadWithData(screen, alert, depth, 0);
}
} // namespace Replays

namespace
{
const CScreenRegistration kReplaySelectScreenRegistration("ReplaySelectScreen",
                                                          MakeScreen<Replays::CReplaySelectScreen>);
} // namespace
