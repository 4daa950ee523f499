#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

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
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentOpenRequests.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/Tournament/TournamentCardListItem.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreenData.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSearchRules.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreenData.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSession.h"
#include "Game/Settings/TournamentSettings.h"

namespace
{
constexpr const char* kBrowserFieldFont = "vudadure_24_black_stroke";
constexpr const char* kBrowserSmallFont = "vudadure_24";
constexpr const char* kBrowserSearchTag = "TournamentSearch";
constexpr const char* kBrowserCodeTag = "TournamentSearchSpecific";
constexpr float kBrowserSlideSeconds = 0.2f;
// The filter label's size, and where the filter button's left end sits in the header.
constexpr float kFilterLabelScale = 0.8f;
constexpr float kFilterButtonLeft = -244.0f;
constexpr float kBrowserSlideDelay = 0.3f;

// Copied once when the program starts, so served settings do not change the page sizes.
const uint32_t c_uSearchResultLimit = Tournament::Settings::uItemSearchCount;
const uint32_t c_uAdditionalSearchResultLimit = Tournament::Settings::uItemAdditionalSearchCount;
} // namespace

CTournamentSelectScreen::CTournamentSelectScreen(CGameSystemPointers* pointers)
    : CListBrowserScreen("TournamentSelectScreen", pointers, "TOURNAMENTS", kBrowserFieldFont)
{
    LoadCategory(kCategoryNames, kCategoryTable, 8, eIndexingMode_Enumeration);
}

CTournamentSelectScreen::~CTournamentSelectScreen()
{
    if (m_pTransitions != nullptr)
    {
        for (int transition : {m_iScreenSlide, m_iListSlide})
        {
            if (transition >= 0)
                m_pTransitions->DeleteTransition(transition);
        }
    }
    m_pRoot->DeleteChildren();
}

size_t CTournamentSelectScreen::CountCards() const
{
    size_t count = 0;
    for (CUIListItem* item : m_pList->GetItems())
    {
        auto* card = dynamic_cast<CTournamentCardListItem*>(item);
        count += card != nullptr && !card->IsPlaceholder() ? 1 : 0;
    }
    return count;
}

size_t CTournamentSelectScreen::CountPlaceholders() const
{
    size_t count = 0;
    for (CUIListItem* item : m_pList->GetItems())
    {
        auto* card = dynamic_cast<CTournamentCardListItem*>(item);
        count += card != nullptr && card->IsPlaceholder() ? 1 : 0;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Building

void CTournamentSelectScreen::Init(IScreenData* data)
{
    // 1. Assets.
    CQuibsBaseScreen::Init(data);
    for (const char* font : {kBrowserYellowFont, kBrowserSmallFont, kBrowserFieldFont, kBrowserBlackFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"shared_sheet", "lobby_screen", "clans_sheet", "rule_icons"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    // The cards of an open wear its season's theme.
    if (const TournamentSeason::CTournamentSeasonData* seasons =
            m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentSeasonData : nullptr)
    {
        for (const std::string& sheet : seasons->GetThemeTextures())
            StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    }

    // 2. The data; without it the screen opens in join mode with the default search and never
    // reads the missing record.
    m_Search.filter = Tournament::TSF_NULL;
    m_Search.category = Replays::eReplayCategory_NULL;
    Tournament::STournamentSearch initial;
    if (const auto* given = ReceivedData(data))
    {
        m_bView = given->viewOnly;
        m_sPendingScreenName = given->returnScreen;
        initial = given->search;
    }
    else
        BR_ASSERT(false, "Bad screen data");

    // 3. The overlays make way.
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideTitleEvent>());

    // 4. The filter labels.
    const std::pair<int32_t, uint32_t> labels[] = {{Tournament::TSF_Any, 177},
                                                   {Tournament::TSF_Assault, 179},
                                                   {Tournament::TSF_Defense, 180},
                                                   {Tournament::TSF_Cards, 183},
                                                   {Tournament::TSF_Club, 184}};
    for (const auto& [filter, text] : labels)
        m_FilterLabels[filter] = StringHelper::Format(Text(176).c_str(), Text(text).c_str());

    // 5.-7. Header, list, waiting indicator, bottom bar.
    if (m_pTransitions != nullptr)
    {
        m_iScreenSlide = m_pTransitions->CreateTransition(1.0f, true);
        m_iListSlide = m_pTransitions->CreateTransition(1.0f, true);
    }
    InitHeader(initial, m_bView);
    BuildList();
    BuildBottomBar();
    ApplySlides();
}

void CTournamentSelectScreen::InitHeader(const Tournament::STournamentSearch& search, bool view)
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float W = static_cast<float>(globals->screenWidth.load());
    std::shared_ptr<CFont> yellow = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBrowserYellowFont) : nullptr;
    std::shared_ptr<CFont> field = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBrowserFieldFont) : nullptr;
    std::shared_ptr<CFont> small = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBrowserSmallFont) : nullptr;
    auto frame = [this](const char* sheet, const char* name)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr; };

    // 1. The anchor at the top centre, and the header panel above it.
    m_pHeader = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pHeader->SetXY(W / 2.0f, view ? 36.0f : 0.0f);
    CCompoundSprite* panel = MakeHeaderPanel();
    CBasePositionableObject* header = m_pHeader;
    if (panel != nullptr)
    {
        panel->SetXY(0.0f, panel->GetH() * panel->GetScale().y / 2.0f);
        m_pHeader->AddChild(panel);
        header = panel;
    }
    // The view mode's category row hangs below the panel: the list starts under it.
    m_fHeaderHeight = m_pHeader->GetY() + 55.0f + (view ? 30.0f : 0.0f);

    // 2. The title.
    m_pTitle = MakeLabel(yellow, Text(view ? 171 : 202), CVec2(0.0f, view ? -28.0f : 14.0f), 1.0f,
                         SPRITE_ALIGNMENT_CENTRE, header);

    // 3. The filter button with the current filter's label.
    auto* filter = header->AddChild(std::make_unique<CSpriteChangeButton>(
        m_pInput, "filter", CVec2(-230.0f, 19.0f), frame(kBrowserSheet, "leaderboard_button"),
        frame(kBrowserSheet, "leaderboard_button_pressed"), frame(kBrowserSheet, "leaderboard_button_pressed"), "TAP",
        true));
    m_Buttons.Add(filter, this);
    m_pFilterLabel = MakeLabel(yellow, "", CVec2(), kFilterLabelScale, SPRITE_ALIGNMENT_CENTRE, filter);

    // 4.-5. The search button and field: a code in join mode, a player name in view mode.
    const float fieldWidth = view ? 215.0f : 120.0f;
    auto* go = header->AddChild(std::make_unique<CSpriteChangeButton>(
        m_pInput, "search_go", CVec2(230.0f, 19.0f),
        frame(kBrowserSheet, view ? "leaderboard_button" : "enter_code_button"),
        frame(kBrowserSheet, view ? "leaderboard_button_pressed" : "enter_code_button_pressed"),
        frame(kBrowserSheet, view ? "leaderboard_button_pressed" : "enter_code_button_pressed"), "TAP", true));
    m_Buttons.Add(go, this);
    FitLabel(MakeLabel(yellow, view ? Text(172) : "GO", CVec2(), 0.8f, SPRITE_ALIGNMENT_CENTRE, go), go->GetW() - 6.0f);
    const float insetRight = go->GetX() - go->GetW() / 2.0f - 3.0f;
    m_fFieldLeft = insetRight - fieldWidth;
    CNineSlice* inset = UIHelpers::CreateInset(CVec2(insetRight - fieldWidth / 2.0f, 19.0f), CVec2(fieldWidth, 26.0f),
                                               m_pTextureManager, kBrowserSheet, "small_recess_blue");
    header->AddChild(inset);
    auto* edit = inset->AddChild(
        std::make_unique<CColouredButton>(m_pInput, "search_edit", CVec2(), CVec2(fieldWidth, 30.0f), false));
    edit->SetColour(200, 200, 200, 0, COLOURED_CORNER_ALL);
    m_Buttons.Add(edit, this);
    m_pSearchText =
        MakeLabel(field, "", CVec2(5.0f - fieldWidth / 2.0f, 0.0f), view ? 0.95f : 0.7f, SPRITE_ALIGNMENT_LEFT, inset);

    if (view)
    {
        // The GAMES | TOURNAMENTS switch, this page's radio filled.
        auto* toggle = header->AddChild(std::make_unique<CBasePositionableObject>());
        toggle->SetXY(0.0f, -4.0f);
        CTextObject* games = MakeLabel(yellow, "GAMES", CVec2(-10.0f, -4.0f), 0.8f, SPRITE_ALIGNMENT_RIGHT, toggle);
        CTextObject* tours = MakeLabel(yellow, "TOURNAMENTS", CVec2(10.0f, -4.0f), 0.8f, SPRITE_ALIGNMENT_LEFT, toggle);
        const float wG = LabelWidth(games);
        const float wT = LabelWidth(tours);
        const float shift = (wG - wT) / 2.0f;
        games->SetX(games->GetX() + shift);
        tours->SetX(tours->GetX() + shift);
        CSprite* gamesRadio = nullptr;
        SetupSprite(&gamesRadio, toggle, CVec2(games->GetX() - wG - 7.0f, -4.0f), kBrowserSheet, "radio_button",
                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        CSprite* toursRadio = nullptr;
        SetupSprite(&toursRadio, toggle, CVec2(tours->GetX() - 7.0f, -4.0f), kBrowserSheet, "radio_button",
                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        CSprite* toursFill = nullptr;
        SetupSprite(&toursFill, toursRadio, CVec2(), kBrowserSheet, "radio_button_fill", SPRITE_ALIGNMENT_CENTRE,
                    SPRITE_ALIGNMENT_CENTRE);
        auto* replays = toggle->AddChild(std::make_unique<CColouredButton>(
            m_pInput, "replays", CVec2(shift, -4.0f), CVec2(wG + wT + 20.0f + 16.0f, 30.0f), false));
        replays->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
        m_Buttons.Add(replays, this);

        // The category row.
        auto* row = header->AddChild(std::make_unique<CBasePositionableObject>());
        float x = 0.0f;
        const uint32_t texts[] = {185, 186, 187, 188, 209};
        for (int32_t category = Replays::eReplayCategory_Live; category <= Replays::eReplayCategory_MyReplays;
             ++category)
        {
            CTextObject* label =
                MakeLabel(small, Text(texts[category - 1]), CVec2(x, 0.0f), 0.9f, SPRITE_ALIGNMENT_LEFT, row);
            const float width = LabelWidth(label);
            m_CategoryFills[category] = AddCategoryChoice(row, FlagToString(kCategoryNames, category), x, 0.0f, width);
            x += width + 20.0f + 14.0f;
        }
        row->SetXY(5.0f - (x - 34.0f) / 2.0f, 45.0f);
        FitRowToDisplay(row, x - 34.0f, 45.0f);
    }

    // 6. The initial search.
    SelectCategory(search.category, false);
    SelectFilter(search.filter, false);
    UpdateSearchText(search.text);
}

void CTournamentSelectScreen::BuildList()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float W = static_cast<float>(globals->screenWidth.load());
    const float H = static_cast<float>(globals->screenHeight.load());
    std::shared_ptr<CFont> black = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBrowserBlackFont) : nullptr;

    // The list under the header, three cards a row, off screen until it enters.
    m_pListHolder = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pListHolder->SetXY(W / 2.0f, m_fHeaderHeight);
    SCardList cards;
    cards.size = CVec2(W, H - m_fHeaderHeight);
    cards.cellSize = CTournamentCardListItem::c_vec2TournamentCardSize + c_vec2ReplayCardMargin;
    cards.columns = kColumns;
    cards.scroll = CVec2(0.0f, 100.0f);
    // A placeholder scrolled into view asks for the next page.
    cards.scrollListener = this;
    BuildCardList(m_pListHolder, cards);
    m_pNoResults =
        MakeLabel(black, "No tournaments found.", CVec2(0.0f, 100.0f), 1.0f, SPRITE_ALIGNMENT_CENTRE, m_pListHolder);
    m_pNoResults->m_bVisible = false;

    // The waiting indicator at the centre.
    m_pWaiting = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pWaiting->SetXY(W / 2.0f, H / 2.0f);
    CTextObject* waiting = MakeLabel(black, Text(210), CVec2(), 1.0f, SPRITE_ALIGNMENT_CENTRE, m_pWaiting);
    waiting->SetWrap(0.7f * W, true);
    auto* spinner = m_pWaiting->AddChild(std::make_unique<CSpinner>(
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kBrowserSheet, "loading_wheel") : nullptr));
    spinner->SetXY(0.0f, 50.0f);
    m_pWaiting->m_bVisible = false;
}

void CTournamentSelectScreen::BuildBottomBar()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float W = static_cast<float>(globals->screenWidth.load());
    const float H = static_cast<float>(globals->screenHeight.load());
    const float wide = std::max(H * globals->layoutAspectRatio, static_cast<float>(globals->fullWidth.load()));
    std::shared_ptr<CFont> yellow = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBrowserYellowFont) : nullptr;

    // The shade, black at the bottom and clear at the top.
    m_pBottomBar =
        m_pRoot->AddChild(std::make_unique<CColouredQuad>(CVec2(W / 2.0f, H - 40.0f), CVec2(std::max(wide, W), 80.0f)));
    m_pBottomBar->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
    m_pBottomBar->SetColour(0, 0, 0, 255, 2);
    m_pBottomBar->SetColour(0, 0, 0, 255, 3);

    // Back at the bottom left.
    CFlashingButton* back = AddBackButton(PopupLayouts::SBackButton());
    back->SetXY(back->GetW() / 2.0f + 10.0f, H - back->GetH() / 2.0f - 8.0f);

    // Refresh at the bottom right.
    m_pRefreshHolder = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    SCompoundSprite* layout =
        m_pTextureManager != nullptr
            ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", "refresh_button.json", false)
            : nullptr;
    auto* refresh = m_pRefreshHolder->AddChild(
        std::make_unique<CFlashingButton>(m_pInput, "refresh", CVec2(), layout, true, "TAP"));
    MakeLabel(yellow, "REFRESH", CVec2(0.0f, 0.0f), 0.8f, SPRITE_ALIGNMENT_CENTRE, refresh);
    refresh->SetXY(W - refresh->GetW() / 2.0f - 10.0f, H - refresh->GetH() / 2.0f - 8.0f);
    m_Buttons.Add(refresh, this);
}

// ---------------------------------------------------------------------------------------------
// Slides

void CTournamentSelectScreen::StartSlide(int transition, float from, float to, float delay, int easing)
{
    if (m_pTransitions == nullptr || transition < 0)
        return;
    m_pTransitions->ChangeTransition(transition, from, to, kBrowserSlideSeconds, static_cast<TRANSITION_TYPE>(easing),
                                     delay, true);
}

float CTournamentSelectScreen::SlideValue(int transition) const
{
    if (m_pTransitions == nullptr || transition < 0)
        return 0.0f;
    return m_pTransitions->GetCurrentValue(transition);
}

bool CTournamentSelectScreen::SlideEnded(int transition) const
{
    return m_pTransitions == nullptr || transition < 0 || m_pTransitions->IsEnded(transition);
}

void CTournamentSelectScreen::ApplySlides()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float W = static_cast<float>(globals->screenWidth.load());
    const float H = static_cast<float>(globals->screenHeight.load());
    const float screen = SlideValue(m_iScreenSlide);
    const float list = SlideValue(m_iListSlide);
    m_pBackHolder->SetXY(-W * screen, 0.0f);
    m_pRefreshHolder->SetXY(W * screen, 0.0f);
    m_pHeader->SetY((m_bView ? 36.0f : 0.0f) - 200.0f * screen);
    m_pBottomBar->SetY(H - 40.0f + 100.0f * screen);
    m_pListHolder->SetY(m_fHeaderHeight + 1.1f * H * list);
    m_pListHolder->m_bVisible = list < 1.0f;
}

// ---------------------------------------------------------------------------------------------
// Per frame

void CTournamentSelectScreen::Show()
{
    CQuibsBaseScreen::Show();
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideTitleEvent>());
    m_eState = State_Entering;
    m_eNextState = State_Waiting;
    StartSlide(m_iScreenSlide, 1.0f, 0.0f, kBrowserSlideDelay, TRANSITION_QUAD_OUT);
}

void CTournamentSelectScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    ApplySlides();
    m_pRoot->Process_r(time);
    ProcessState();
    if (CBaseButton* filter = GetButton("filter"))
        filter->SetDisabled(m_eState != State_Ready);
    RunDeferredButton();
}

void CTournamentSelectScreen::ProcessState()
{
    switch (m_eState)
    {
    case State_Entering:
        if (SlideEnded(m_iScreenSlide))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetInput();
            SearchTournaments(BuildSearchFilter(), kBrowserSearchTag);
        }
        break;
    case State_Leaving:
        if (SlideEnded(m_iScreenSlide) && SlideEnded(m_iListSlide))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetInput();
            OnTransitionOut();
        }
        break;
    case State_Waiting:
        m_pWaiting->m_bVisible = true;
        if (m_pPendingResults)
        {
            m_pWaiting->m_bVisible = false;
            UpdateListScroller(*m_pPendingResults);
            m_pPendingResults.reset();
            m_eState = State_ListToEnter;
            m_eNextState = State_Ready;
        }
        break;
    case State_ListToEnter:
        StartSlide(m_iListSlide, 1.0f, 0.0f, 0.0f, TRANSITION_QUAD_OUT);
        m_eState = State_ListEntering;
        break;
    case State_ListEntering:
        if (SlideEnded(m_iListSlide))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetInput();
            m_eState = m_eNextState;
            CheckForVisibleSpinners();
        }
        break;
    case State_ListLeaving:
        if (SlideEnded(m_iListSlide))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetInput();
            m_eState = m_eNextState;
        }
        break;
    case State_Ready:
        if (m_pPendingAdditional)
        {
            AddToListScroller(*m_pPendingAdditional);
            m_pPendingAdditional.reset();
            m_bWaitingForMore = false;
            CheckForVisibleSpinners();
        }
        break;
    default:
        break;
    }
}

void CTournamentSelectScreen::Uninit()
{
    if (CTournamentSearch* search = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentSearch : nullptr)
        search->CancelRequests();
    CQuibsBaseScreen::Uninit();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void CTournamentSelectScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    m_sLastButton = button->GetName();
    if (!DeferFlashingButton(button))
        HandleButton(button);
}

void CTournamentSelectScreen::HandleButton(CBaseButton* button)
{
    const std::string name = button->GetName();
    const bool ready = m_eState == State_Ready;
    if (name == "Back")
        HandleBackButton();
    // The answer of its sign-in prompt: the main menu runs the login.
    else if (name == "CloudConnect")
        CEventManager::SendEvent(m_pEventManager, std::make_unique<CSimulateMenuButtonPressEvent>("ZelkLogin", ""));
    else if (name == "refresh")
        SearchTournaments(BuildSearchFilter(), kBrowserSearchTag);
    else if (name == "search_edit")
    {
        if (ready)
            OpenKeyboardForField();
    }
    else if (name == "search_go")
    {
        if (ready)
            TextInputAccept();
    }
    else if (name.find("filter") != std::string::npos)
    {
        if (ready)
            SelectFilter(Tournament::NextSearchFilter(m_Search.filter), true);
    }
    else if (name == "replays")
    {
        auto* data = new Replays::CReplaySelectScreenData("", nullptr, Replays::eReplayCategory_Live,
                                                          Replays::eReplayFilter_Any);
        CloseToScreen("ReplaySelectScreen", data);
    }
    else if (name.find("category_") != std::string::npos)
    {
        if (!ready)
            return;
        const auto category = static_cast<int32_t>(StringToFlag(kCategoryNames, name));
        BRSession* session = BRManager::GetManager() != nullptr ? BRManager::GetManager()->GetSessionModule() : nullptr;
        if (category == Replays::eReplayCategory_MyReplays &&
            (session == nullptr || session->GetState() != BRSessionStateOpen))
            ShowSignInPrompt();
        else
            SelectCategory(category, true);
    }
    else if (name == "store_button")
        CloseToScreen("Store", nullptr);
}

bool CTournamentSelectScreen::HandleBackButton()
{
    Tournament::Session::LastSearchParameters = Tournament::STournamentSearch();
    if (m_bView && m_sPendingScreenName != "TournamentsMenuScreen")
    {
        if (m_sPendingScreenName == "ReplaySelectScreen")
            CloseToMenu();
        else
            Close();
        return true;
    }
    Tournament::Session::LastSearchParameters = Tournament::STournamentSearch();
    auto* menu =
        dynamic_cast<CMainMenuScreen*>(FindRootScreen(this, m_pScreenManager)->GetScreenRecursive("MainMenuScreen"));
    if (menu != nullptr)
        menu->ChangeState(CMainMenuScreen::eMM_ReturnToPendingSubMenu);
    CloseToScreen("TournamentsMenuScreen", nullptr);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Leaving

bool CTournamentSelectScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    Close();
    return true;
}

void CTournamentSelectScreen::CloseToMenu()
{
    Tournament::Session::LastSearchParameters = Tournament::STournamentSearch();
    if (dynamic_cast<CMainMenuScreen*>(GetParent()) != nullptr)
        m_sPendingScreenName.clear();
    Close();
}

void CTournamentSelectScreen::Close()
{
    m_eState = State_Leaving;
    StartSlide(m_iScreenSlide, SlideValue(m_iScreenSlide), 1.0f, 0.0f, TRANSITION_QUAD_IN);
    StartSlide(m_iListSlide, SlideValue(m_iListSlide), 1.0f, 0.0f, TRANSITION_QUAD_IN);
}

void CTournamentSelectScreen::OnTransitionOut()
{
    m_eState = State_Created;
    auto* menu =
        dynamic_cast<CMainMenuScreen*>(FindRootScreen(this, m_pScreenManager)->GetScreenRecursive("MainMenuScreen"));
    const std::string target = m_sPendingScreenName;
    if (target.empty() || target == "MainMenuScreen")
    {
        if (menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eMM_ReturnToMenu);
        CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
    }
    else if (target == "Store")
    {
        CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
        if (menu != nullptr)
        {
            menu->m_sPendingHitButton = target;
            menu->ChangeState(CMainMenuScreen::eMM_OpenPendingScreen);
        }
    }
    else
    {
        // The menu screens this one leads to do not take over again: each is made anew.
        {
            CBaseScreen* parent = menu != nullptr ? static_cast<CBaseScreen*>(menu) : GetParent();
            CQuibsBaseScreen* screen =
                GetScreenForParadigm(target, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
            if (screen != nullptr && parent != nullptr)
                parent->Load(screen, m_pPendingScreenData.get(), target == "ReplaySelectScreen" ? -10.0f : -1.0f, 0);
            else
                delete screen;
            if (menu != nullptr && target == "ReplaySelectScreen")
                menu->ChangeState(CMainMenuScreen::eMM_OpenPendingScreen);
        }
        if (target == "TournamentsMenuScreen")
            CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
    }
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

// ---------------------------------------------------------------------------------------------
// Filters and searching

void CTournamentSelectScreen::FitFilterButton()
{
    CBaseButton* button = m_Buttons.Find("filter");
    auto* sprite = dynamic_cast<CSprite*>(button);
    if (sprite == nullptr || m_pFilterLabel == nullptr || sprite->GetW() <= 0.0f)
        return;
    // The button grows to its label, the label keeps its size, and the button's left end stays
    // inside the header. Widths are measured unscaled: a node answers its width with its scale.
    sprite->SetScale(1.0f, 1.0f);
    const float buttonWidth = sprite->GetW();
    m_pFilterLabel->SetScale(1.0f, 1.0f);
    m_pFilterLabel->RefreshVertices();
    const float labelWidth = m_pFilterLabel->GetW() * kFilterLabelScale;
    const float stretch = std::max(1.0f, (labelWidth + 12.0f) / buttonWidth);
    sprite->SetScale(stretch, 1.0f);
    m_pFilterLabel->SetScale(kFilterLabelScale / stretch, kFilterLabelScale);
    sprite->SetX(kFilterButtonLeft + buttonWidth * stretch * 0.5f);
    // In join mode the title shares the row: it shrinks to the room between button and field.
    if (m_bView || m_pTitle == nullptr)
        return;
    const float room = std::min(-(kFilterButtonLeft + buttonWidth * stretch), m_fFieldLeft) - 6.0f;
    m_pTitle->SetScale(1.0f, 1.0f);
    m_pTitle->RefreshVertices();
    const float width = m_pTitle->GetW();
    const float scale = width > 2.0f * room && room > 0.0f ? 2.0f * room / width : 1.0f;
    m_pTitle->SetScale(scale, scale);
}

void CTournamentSelectScreen::SelectFilter(int32_t filter, bool search)
{
    if (filter == m_Search.filter)
        return;
    m_Search.filter = filter;
    if (m_pFilterLabel != nullptr)
    {
        const auto label = m_FilterLabels.find(filter);
        m_pFilterLabel->SetText(label != m_FilterLabels.end() ? label->second : std::string());
        FitFilterButton();
    }
    if (search)
        SearchTournaments(BuildSearchFilter(), kBrowserSearchTag);
}

void CTournamentSelectScreen::SelectCategory(int32_t category, bool search)
{
    if (category == m_Search.category)
        return;
    if (const auto old = m_CategoryFills.find(m_Search.category); old != m_CategoryFills.end())
        old->second->m_bVisible = false;
    if (const auto fill = m_CategoryFills.find(category); fill != m_CategoryFills.end())
        fill->second->m_bVisible = true;
    m_Search.category = category;
    if (search)
        SearchTournaments(BuildSearchFilter(), kBrowserSearchTag);
}

void CTournamentSelectScreen::UpdateSearchText(const std::string& text)
{
    m_Search.text = text;
    if (m_pSearchText == nullptr)
        return;
    if (text.empty() || IsAllSpace(text))
        m_pSearchText->SetText(m_bView ? std::string() : Text(203));
    else
        m_pSearchText->SetText(text);
}

Tournament::STournamentSearchFilter CTournamentSelectScreen::BuildSearchFilter()
{
    Tournament::SSearchContext context;
    context.view = m_bView;
    if (const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr)
    {
        context.activeTournamentID = profile->ActiveTournamentID;
        context.activeOpenTournamentID = profile->ActiveOpenTournamentID;
        context.followedIDs = profile->Following;
    }
    context.userID = SignedInUserID();
    return Tournament::BuildSearchFilter(m_Search, context);
}

void CTournamentSelectScreen::SearchTournaments(const Tournament::STournamentSearchFilter& filter,
                                                const std::string& tag)
{
    // 1. Only while entering or ready.
    if (m_eState == State_Entering)
        m_eState = State_Waiting;
    else if (m_eState == State_Ready)
    {
        m_eState = State_ListLeaving;
        m_eNextState = State_Waiting;
        StartSlide(m_iListSlide, 0.0f, 1.0f, 0.0f, TRANSITION_QUAD_IN);
    }
    else
        return;
    // 2. Anew.
    m_LastFilter = filter;
    m_uRequested = 0;
    CTournamentSearch* search = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentSearch : nullptr;
    if (search != nullptr)
        search->CancelRequests();
    m_pPendingAdditional.reset();
    m_bWaitingForMore = false;
    // 3. The first page. The game always has a search client (its failures answer with an empty
    // page); without one nothing is asked and the answer is left to whoever hands one in.
    m_uRequested += c_uSearchResultLimit;
    if (search == nullptr)
    {
        LOG_ERROR("TournamentSelectScreen: no tournament search to ask");
        return;
    }
    search->SearchTournaments(
        filter, [this](tSummaries results) { TournamentSearchResults(std::move(results)); }, c_uSearchResultLimit, 0,
        tag);
}

void CTournamentSelectScreen::TournamentSearchResults(tSummaries results)
{
    // Full tournaments of the first page are never offered to join.
    if (!m_bView)
        Tournament::RemoveFullItems(results);
    m_pPendingResults = std::make_unique<tSummaries>(std::move(results));
}

void CTournamentSelectScreen::UpdateListScroller(const tSummaries& results)
{
    const float H = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const CVec2 range(0.0f, -(H - m_fHeaderHeight) / 2.0f);
    // 1. From the top, empty.
    m_pScroller->SetScroll(CVec2(0.0f, 0.0f));
    m_pList->DeleteItems(true);
    // 2. Started tournaments cannot be joined.
    tSummaries shown = results;
    if (!m_bView)
        Tournament::RemoveStartedItems(shown, static_cast<uint64_t>(BRManager::GetTimeMS()));
    // 3. A card per summary.
    const bool myTournaments = m_Search.category == Replays::eReplayCategory_MyReplays;
    for (const auto& summary : shown)
    {
        auto* card = new CTournamentCardListItem(CTournamentCardListItem::c_vec2TournamentCardSize, m_pGamePointers,
                                                 m_bView, myTournaments);
        card->SetTournamentData(summary, false, 0.0f);
        m_pList->AddItem(card);
    }
    if (results.size() == c_uSearchResultLimit)
    {
        // 4. A full page: placeholders for the next one.
        for (uint32_t i = 0; i < c_uAdditionalSearchResultLimit; ++i)
            m_pList->AddItem(std::make_unique<CTournamentCardListItem>(
                CTournamentCardListItem::c_vec2TournamentCardSize, m_pGamePointers, m_bView, myTournaments));
        SetListDraggable(true, range, CVec2(0.0f, 50.0f));
    }
    else
    {
        // 5. The whole result: a list that fits is not dragged.
        const size_t items = m_pList->GetItems().size();
        const float rows = std::ceil(static_cast<float>(items) / static_cast<float>(kColumns));
        const bool draggable = m_pList->GetH() <= rows * m_pList->m_vCellSize.y;
        SetListDraggable(draggable, range, CVec2(0.0f, 50.0f));
        if (draggable)
        {
            for (int i = 0; i < kColumns; ++i)
                m_pList->AddItem(std::make_unique<CUIListItem>(CVec2()));
        }
    }
    // 6. An empty list says so.
    m_pNoResults->m_bVisible = m_pList->GetItems().empty();
}

void CTournamentSelectScreen::CheckForVisibleSpinners()
{
    if (m_bWaitingForMore || m_pList == nullptr)
        return;
    for (CUIListItem* item : m_pList->GetItems())
    {
        auto* card = dynamic_cast<CTournamentCardListItem*>(item);
        if (card != nullptr && card->IsPlaceholder() && item->IsInListArea())
        {
            SearchAdditionalTournaments(m_LastFilter, kBrowserSearchTag);
            return;
        }
    }
}

void CTournamentSelectScreen::SearchAdditionalTournaments(const Tournament::STournamentSearchFilter& filter,
                                                          const std::string& tag)
{
    // 1.-2. One page at a time.
    BR_ASSERT(!m_bWaitingForMore, "Trying to get more results when we're already waiting for some.");
    m_bWaitingForMore = true;
    const uint32_t offset = m_uRequested;
    m_uRequested += c_uAdditionalSearchResultLimit;
    CTournamentSearch* search = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentSearch : nullptr;
    if (search == nullptr)
    {
        LOG_ERROR("TournamentSelectScreen: no tournament search to ask");
        return;
    }
    search->SearchTournaments(
        filter, [this](tSummaries results) { TournamentAdditionalSearchResults(std::move(results)); },
        c_uAdditionalSearchResultLimit, offset, tag);
}

void CTournamentSelectScreen::TournamentAdditionalSearchResults(tSummaries results)
{
    m_pPendingAdditional = std::make_unique<tSummaries>(std::move(results));
}

void CTournamentSelectScreen::AddToListScroller(const tSummaries& results)
{
    // 1. How many came.
    const size_t received = results.size();
    tSummaries fresh = results;
    // 2. Ones already shown are dropped.
    std::erase_if(fresh,
                  [this](const std::shared_ptr<Tournament::STournamentPublicData>& summary)
                  {
                      if (!summary)
                          return true;
                      for (CUIListItem* item : m_pList->GetItems())
                      {
                          auto* card = dynamic_cast<CTournamentCardListItem*>(item);
                          if (card != nullptr && !card->IsPlaceholder() && card->GetSummary()->id == summary->id)
                              return true;
                      }
                      return false;
                  });
    // 3. Started ones cannot be joined.
    if (!m_bView)
        Tournament::RemoveStartedItems(fresh, static_cast<uint64_t>(BRManager::GetTimeMS()));
    // 4. Into the placeholders in order, popping in one after the other.
    const bool myTournaments = m_Search.category == Replays::eReplayCategory_MyReplays;
    std::vector<CUIListItem*> items = m_pList->GetItems();
    size_t next = 0;
    for (size_t i = 0; i < fresh.size(); ++i)
    {
        CTournamentCardListItem* placeholder = nullptr;
        for (; next < items.size() && placeholder == nullptr; ++next)
        {
            auto* card = dynamic_cast<CTournamentCardListItem*>(items[next]);
            if (card != nullptr && card->IsPlaceholder())
                placeholder = card;
        }
        if (placeholder != nullptr)
            placeholder->SetTournamentData(fresh[i], true,
                                           static_cast<float>(i) / static_cast<float>(c_uAdditionalSearchResultLimit));
        else
        {
            auto* card = new CTournamentCardListItem(CTournamentCardListItem::c_vec2TournamentCardSize, m_pGamePointers,
                                                     m_bView, myTournaments);
            card->SetTournamentData(fresh[i], true, 0.0f);
            m_pList->AddItem(card);
        }
    }
    // 5. More to come, or the end.
    const size_t empty = CountPlaceholders();
    const size_t filled = m_pList->GetItems().size() - empty;
    if (received == c_uAdditionalSearchResultLimit && filled < Tournament::Settings::uItemSearchMaxVisibleResults)
    {
        for (size_t i = empty; i < c_uAdditionalSearchResultLimit; ++i)
            m_pList->AddItem(std::make_unique<CTournamentCardListItem>(
                CTournamentCardListItem::c_vec2TournamentCardSize, m_pGamePointers, m_bView, myTournaments));
        return;
    }
    std::vector<CUIListItem*> placeholders;
    for (CUIListItem* item : m_pList->GetItems())
    {
        auto* card = dynamic_cast<CTournamentCardListItem*>(item);
        if (card != nullptr && card->IsPlaceholder())
            placeholders.push_back(item);
    }
    for (CUIListItem* item : placeholders)
        m_pList->RemoveItem(item, true);
    for (int i = 0; i < kColumns; ++i)
        m_pList->AddItem(std::make_unique<CUIListItem>(CVec2()));
}

// ---------------------------------------------------------------------------------------------
// Opening a tournament

void CTournamentSelectScreen::UIListScrollChanged(CUIList* /*list*/, CVec2 /*scroll*/)
{
    CheckForVisibleSpinners();
}

void CTournamentSelectScreen::UIListClick(CUIList* /*list*/, int index)
{
    if (m_pDeferredButton != nullptr || m_eState != State_Ready || index < 0)
        return;
    const std::vector<CUIListItem*>& items = m_pList->GetItems();
    if (static_cast<size_t>(index) >= items.size())
        return;
    auto* card = dynamic_cast<CTournamentCardListItem*>(items[static_cast<size_t>(index)]);
    if (card == nullptr || card->IsPlaceholder())
        return;
    const auto& summary = card->GetSummary();
    // 1. The open's manager, when the tournament belongs to one.
    auto manager = std::make_shared<TournamentSeason::CTournamentOpenManager>(m_pGamePointers);
    if (!manager->SetActiveOpen(summary->open.openId))
    {
        LOG_ERROR("Failed to set actve open with tournaments ('%s') open id '%s'", summary->id.c_str(),
                  summary->open.openId.c_str());
        manager.reset();
    }
    // 2.-3. The tournament screen.
    OpenTournament(*summary, std::move(manager));
}

void CTournamentSelectScreen::TournamentSearchResult(std::shared_ptr<Tournament::STournamentPublicData> summary)
{
    // 1. Nothing found: only the log says so.
    if (!summary || summary->id.empty())
    {
        LOG_ERROR("Invalid result returned.");
        return;
    }
    // 2. The versions must match.
    const Tournament::SVersionComparison versions = Tournament::CompareVersions(*summary);
    if (versions.tournamentVersionLengthDiffers || versions.matchmakingVersionLengthDiffers)
    {
        ShowAlert(221, 222);
        return;
    }
    if (versions.tournamentVersionOrder < 0 || versions.matchmakingVersionOrder < 0)
    {
        ShowAlert(225, 226);
        return;
    }
    if (versions.tournamentVersionOrder > 0 || versions.matchmakingVersionOrder > 0)
    {
        ShowAlert(223, 224);
        return;
    }
    auto manager = std::make_shared<TournamentSeason::CTournamentOpenManager>(m_pGamePointers);
    if (!manager->SetActiveOpen(summary->open.openId))
        manager.reset();
    OpenTournament(*summary, std::move(manager));
}

void CTournamentSelectScreen::OpenTournament(const Tournament::STournamentPublicData& summary,
                                             std::shared_ptr<TournamentSeason::CTournamentOpenManager> manager)
{
    auto* data = new STournamentScreenData(std::move(manager));
    data->publicData = summary;
    data->pollInterval = Tournament::Settings::PubSubUpdateRates[Tournament::EPlayerType::Viewer];
    // It returns here, in the same mode.
    data->returnScreen = "TournamentSelectScreen";
    data->fromLumo = m_bView;
    CloseToScreen("TournamentScreen", data);
}

void CTournamentSelectScreen::ShowAlert(uint32_t title, uint32_t message)
{
    SAlertScreenData alert(nullptr, m_pLoc != nullptr ? m_pLoc->GetText(title) : std::string(),
                           m_pLoc != nullptr ? m_pLoc->GetText(message) : std::string());
    if (CQuibsBaseScreen* screen =
            GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        LoadWithData(screen, alert, -10.0f, 0);
}

// ---------------------------------------------------------------------------------------------
// Text entry

void CTournamentSelectScreen::OpenKeyboardForField()
{
    // A code is typed in capitals; a player's name as it is.
    if (m_bView)
        OpenSearchKeyboard(m_Search.text, "Search...", "Search", TextInputRules::None);
    else
        OpenSearchKeyboard(m_Search.text, "Tournament Code...", "Go", TextInputRules::AllUpper);
}

void CTournamentSelectScreen::TextInputAccept()
{
    if (m_bView)
    {
        SearchTournaments(BuildSearchFilter(), kBrowserSearchTag);
        return;
    }
    CTournamentSearch* search = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentSearch : nullptr;
    if (search == nullptr)
    {
        TournamentSearchResult(nullptr);
        return;
    }
    search->SearchTournamentByID(
        m_Search.text,
        [this](std::shared_ptr<Tournament::STournamentPublicData> summary)
        { TournamentSearchResult(std::move(summary)); },
        kBrowserCodeTag);
}

void CTournamentSelectScreen::ShowSignInPrompt()
{
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr && profile->SignInPromptShown)
        return;
    ShowSignInPopup("SIGN IN", "You must be signed in to find your tournaments in the 'My Tournaments' category.",
                    "CTournamentSelectScreen");
}

namespace
{
const CScreenRegistration kTournamentSelectScreenRegistration("TournamentSelectScreen",
                                                              MakeScreen<CTournamentSelectScreen>);
} // namespace
