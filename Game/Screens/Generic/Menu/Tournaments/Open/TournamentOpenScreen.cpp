#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentLoadingCover.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_Base.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentContainer.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSession.h"

namespace
{
constexpr const char* kOpenLabelFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kOpenTaglineFont = "vudadure_24";
constexpr const char* kOpenSubLabelFont = "vudadure_20_black_stroke";
constexpr float kOpenSubLabelY = 13.0f;
constexpr float kOpenForwardLabelWidth = 70.0f;
constexpr float kOpenLabelMargin = 4.0f;
// The open's state is given up on when the manager would itself count its view as lost.
constexpr float kOpenStateWaitSeconds =
    static_cast<float>(TournamentSeason::CTournamentOpenManager::kViewAnswerDeadlineSeconds);
// The game's own words for tournaments the services do not answer for.
constexpr uint32_t kUnavailableTitle = 285;
constexpr uint32_t kUnavailableMessage = 286;

// Scales the text down so that it is no wider than the width.
void FitWidth(CTextObject* text, float width)
{
    if (text == nullptr)
        return;
    text->SetScale(1.0f, 1.0f);
    text->RefreshVertices();
    const float w = text->GetW();
    if (w > width && w > 0.0f)
        text->SetScale(width / w, width / w);
}

// The forward button's texts, placed for wider art than ours, are kept on the button: the label
// shrinks to the room beside it and the price rises until its lower edge is inside the button.
void FitForwardTexts(CTextObject* label, CTextObject* subLabel)
{
    const CBasePositionableObject* button = label != nullptr ? label->GetParent() : nullptr;
    if (button == nullptr || subLabel == nullptr)
        return;
    const float room = 2.0f * (button->GetHalfSize().x - std::abs(label->GetX()) - kOpenLabelMargin);
    FitWidth(label, room > 0.0f ? std::min(kOpenForwardLabelWidth, room) : kOpenForwardLabelWidth);
    subLabel->RefreshVertices();
    // The button hangs its outline past the window's bottom edge; the price stays above it.
    const float lowest = button->GetHalfSize().y - subLabel->GetH() * subLabel->GetScale().y * 0.5f - kOpenLabelMargin;
    subLabel->SetY(std::min(kOpenSubLabelY, std::max(0.0f, lowest)));
}
} // namespace

CTournamentOpenScreen::CTournamentOpenScreen(CGameSystemPointers* pointers)
    : CTournamentContainerScreen("TournamentOpenScreen", pointers, 0.5f)
{
    CEventManager* events = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    m_pSeasonData = pointers != nullptr ? pointers->m_pTournamentSeasonData : nullptr;
    if (events != nullptr)
    {
        CObserver<ScreenResizedEvent>::Subscribe(events);
        CObserver<Tournament::COpenManagerUpdatedEvent>::Subscribe(events);
    }
}

CTournamentOpenScreen::~CTournamentOpenScreen()
{
    // A page never loaded goes before the nodes do.
    m_Pages.queued.reset();
    m_pRoot->DeleteChildren();
}

// ---------------------------------------------------------------------------------------------
// Opening

void CTournamentOpenScreen::Init(IScreenData* data)
{
    // 1. The base, the overlays out of the way, the rest of the events.
    CQuibsBaseScreen::Init(data);
    TournamentContainer::HideMenuOverlays(m_pEventManager);
    if (m_pEventManager != nullptr)
    {
        CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::JoinTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
    }
    // 2. Screen data.
    if (const auto* openData = ReceivedData(data); BR_ASSERT(openData != nullptr, "Bad screen data"))
    {
        m_pManager = openData->openManager;
        m_sReturnScreen = openData->returnScreen;
        m_bFromReplays = openData->fromReplays;
        m_fBackDelay = openData->backDelay;
    }
    BR_ASSERT(m_pManager != nullptr, "ID invalid, we got no open to display!");
    // 3. Assets.
    StartUsingAsset(CAssetBag::ASSET_FONT, kOpenLabelFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kOpenTaglineFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kOpenSubLabelFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    if (m_pManager && !m_pManager->GetThemeTexture().empty())
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, m_pManager->GetThemeTexture());
    if (m_pFontManager != nullptr)
        m_pLabelFont = m_pFontManager->GetFont(kOpenLabelFont);
    // 4. The local player's statistics.
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
    {
        const std::string me = SignedInUserID();
        SPlayerStats mine = m_pGamePointers->m_pPlayerProfile->GetPlayerStats(true);
        mine.BRID = me;
        m_PlayerStats.insert_or_assign(me, mine);
    }
    // The pages ask for the open's state as they load, but a page comes only with that state: while
    // none is known the screen asks for it itself.
    if (m_pManager && !m_pManager->IsOpenStateLoaded())
        TriggerUpdate();
    // 5. to 9. The widgets and tweens.
    BuildLayout();
    // 10. Forward hidden; back at once or after its delay.
    HideForwardButton(true, true);
    if (m_fBackDelay > 0.0f)
    {
        m_pBackButton->SetInvisibleAndDisabled();
        HideBackButton(false, false, m_fBackDelay);
    }
    else
        m_pBackButton->SetInvisibleAndDisabled();
    // 11. No match of the matchmaking road survives into the open.
    TournamentContainer::EndMatchmakingRoad(m_pEventManager, m_pGamePointers);
}

void CTournamentOpenScreen::BuildLayout()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const auto W = static_cast<float>(display->screenWidth);
    const auto H = static_cast<float>(display->screenHeight);
    std::shared_ptr<CFont> subFont = m_pFontManager != nullptr ? m_pFontManager->GetFont(kOpenSubLabelFont) : nullptr;
    std::shared_ptr<CFont> taglineFont =
        m_pFontManager != nullptr ? m_pFontManager->GetFont(kOpenTaglineFont) : nullptr;

    // Loading panel over the layout area, drawn under the buttons: BACK stays in reach while it waits.
    const float panelW = std::max(static_cast<float>(display->fullWidth), H * display->layoutAspectRatio);
    const float panelH = std::max(static_cast<float>(display->fullHeight), H);
    m_pLoadingPanel =
        MakeTournamentLoadingCover(m_pTextureManager, m_pLabelFont, CVec2(W / 2.0f, H / 2.0f), CVec2(panelW, panelH));
    m_pRoot->AddChild(m_pLoadingPanel);
    m_pLoadingPanel->m_bVisible = m_bBusy;

    // The side buttons; the forward button's price under its label.
    AddSideButtons(m_pLabelFont, -29.0f);
    m_pForwardSubLabel =
        m_pForwardButton->AddChild(std::make_unique<CTextObject>(CVec2(38.0f, kOpenSubLabelY), subFont, ""));
    m_pForwardSubLabel->SetScale(0.9f, 0.9f);
    m_pForwardSubLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    FitForwardTexts(m_pForwardLabel, m_pForwardSubLabel);

    AddTagline(taglineFont);
    AddIntroTweens();
    AddButtonTweens();
    AddOutroTweens();
}

// ---------------------------------------------------------------------------------------------
// Pages

void CTournamentOpenScreen::SwitchToAppropriateSubScreen()
{
    if (GetState() != SCREEN_RUNNING)
        return;
    // 1. Nothing valid to show: the service forgets the open and the screen leaves.
    if (!m_pManager || m_pManager->GetActiveOpen().id.empty() || m_pManager->GetActiveOpen().seasonId.empty() ||
        m_pManager->GetActiveOpen().stages.empty())
    {
        BR_ASSERT(false, "Invalid tournament data when choosing sub screen");
        if (m_pGamePointers != nullptr && m_pGamePointers->m_pTournamentService != nullptr)
            m_pGamePointers->m_pTournamentService->ClearActiveOpenTournament(true);
        m_eState = STATE_CLOSING;
        return;
    }
    // 2. Nothing known yet.
    if (!m_pManager->IsOpenStateLoaded())
        return;
    // 3. and 4. The page for the state, unless it is already shown.
    const std::string page = TournamentOpen::ChoosePage(m_pManager->GetActiveOpen(), m_pManager->GetOpenState(),
                                                        static_cast<uint64_t>(BRManager::GetTimeMS()));
    const CTournamentOpenSubScreen_Base* latest = m_Pages.queued != nullptr ? m_Pages.queued.get() : m_Pages.current;
    if (latest != nullptr && latest->GetName() == page)
        return;
    ShowSubScreen(page, nullptr);
}

void CTournamentOpenScreen::ShowSubScreen(const std::string& name, IScreenData* data)
{
    QueuePage(m_Pages, name, data, "open tournament page", &STournamentOpenSubScreenData::hideAnimated);
}

IScreenData* CTournamentOpenScreen::NewPageData()
{
    return new STournamentOpenSubScreenData(this, m_pManager, true);
}

// ---------------------------------------------------------------------------------------------
// Per frame

void CTournamentOpenScreen::IntroEnded()
{
    if (m_pManager && m_pManager->IsOpenStateLoaded())
        SwitchToAppropriateSubScreen();
}

bool CTournamentOpenScreen::ProcessShown(float dt)
{
    WaitForOpenState(dt);
    if (m_pLoadingPanel != nullptr)
        m_pLoadingPanel->m_bVisible = m_bBusy || IsWaitingForOpenState();
    ProcessPages(m_Pages);
    return true;
}

bool CTournamentOpenScreen::IsWaitingForOpenState() const
{
    return m_Pages.current == nullptr && m_Pages.queued == nullptr && m_Pages.hiding == nullptr && !m_bLoadFailed;
}

void CTournamentOpenScreen::WaitForOpenState(float dt)
{
    if (!IsWaitingForOpenState())
        return;
    // Only a page brings BACK in, and a page only comes with the open's state: while it is awaited
    // (slow or absent services) BACK is shown so the player is never held here, unless a back
    // delay is still counting down.
    if (m_fBackCountdown <= 0.0f)
        ShowBackButton(false, false);
    m_fStateWaitSeconds += dt;
    if (m_fStateWaitSeconds < kOpenStateWaitSeconds)
        return;
    LOG_ERROR("The open's state did not arrive within %.0f seconds", static_cast<double>(kOpenStateWaitSeconds));
    ShowLoadFailure();
}

void CTournamentOpenScreen::ShowLoadFailure()
{
    m_bLoadFailed = true;
    if (m_pLoadingPanel != nullptr)
        m_pLoadingPanel->m_bVisible = m_bBusy;
    SAlertScreenData data(nullptr, Tournament::ScreenText(m_pLoc, kUnavailableTitle),
                          Tournament::ScreenText(m_pLoc, kUnavailableMessage));
    LoadPopup("AlertScreen", &data);
}

void CTournamentOpenScreen::LoadPopup(const char* name, IScreenData* data)
{
    if (CQuibsBaseScreen* popup = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        MenuScreen()->Load(popup, data, -10.0f, 0);
}

void CTournamentOpenScreen::TriggerUpdate()
{
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pTournamentService != nullptr)
        m_pGamePointers->m_pTournamentService->TriggerOpenDataPoll(0.0f);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void CTournamentOpenScreen::SetForwardButton(const std::string& folder, const std::string& file,
                                             const std::string& label, const std::string& subLabel)
{
    if (m_pTextureManager != nullptr && m_pForwardButton != nullptr)
        m_pForwardButton->Load(m_pTextureManager->LoadCompound(folder, file, true), true, true);
    if (m_pForwardLabel != nullptr)
        m_pForwardLabel->SetText(label);
    if (m_pForwardSubLabel != nullptr)
        m_pForwardSubLabel->SetText(subLabel);
    FitForwardTexts(m_pForwardLabel, m_pForwardSubLabel);
}

void CTournamentOpenScreen::HandleButton(CBaseButton* button)
{
    if (button->GetName() == "ConfirmYes_Quit")
        HandleLeaveScreen();
}

void CTournamentOpenScreen::ShowLeaveConfirmation(bool variant)
{
    const uint32_t offset = variant ? 2u : 0u;
    SConfirmationScreenData data(this, nullptr, Tournament::ScreenText(m_pLoc, 243 + offset),
                                 Tournament::ScreenText(m_pLoc, 244 + offset));
    data.buttonNameSuffix = "_Quit";
    LoadPopup("ConfirmationScreen", &data);
}

// ---------------------------------------------------------------------------------------------
// Leaving

ITournamentPage* CTournamentOpenScreen::ShownPage() const
{
    return m_Pages.current;
}

void CTournamentOpenScreen::ReturnScreenOpened()
{
    // The open's matchmaking road ends with the screen.
    TournamentContainer::EndMatchmakingRoad(m_pEventManager, m_pGamePointers);
}

void CTournamentOpenScreen::Uninit()
{
    CTournamentContainerScreen::Uninit();
    m_pForwardSubLabel = nullptr;
    m_pLoadingPanel = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Events

void CTournamentOpenScreen::HandleEvent(ScreenResizedEvent* /*event*/) {}

void CTournamentOpenScreen::HandleEvent(Tournament::JoinTournamentResultEvent* /*event*/) {}

void CTournamentOpenScreen::HandleEvent(CPlayerStatsReceivedEvent* event)
{
    if (event == nullptr)
        return;
    const std::string id = event->m_Stats.BRID;
    m_AwaitedStats.erase(std::remove(m_AwaitedStats.begin(), m_AwaitedStats.end(), id), m_AwaitedStats.end());
    m_PlayerStats.insert_or_assign(id, event->m_Stats);
}

void CTournamentOpenScreen::HandleEvent(Tournament::COpenManagerUpdatedEvent* event)
{
    if (event == nullptr || !m_pManager || event->manager != m_pManager.get())
        return;
    if (event->code != 0)
    {
        if (event->code == 1)
            LOG_ERROR("Network error getting tournament data, maybe retry here?");
        else
            BR_ASSERT(false, "Tournament data is invalid, but it shouldn't be");
        // The player is told why the open went away, over the menu it returns to.
        ShowLoadFailure();
        CloseToMenu();
        return;
    }
    SwitchToAppropriateSubScreen();
}

namespace
{
const CScreenRegistration kTournamentOpenScreenRegistration("TournamentOpenScreen", MakeScreen<CTournamentOpenScreen>);
} // namespace
