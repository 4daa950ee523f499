#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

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
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentLoadingCover.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentContainer.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSession.h"

namespace
{
constexpr const char* kContainerCaptionFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kContainerTaglineFont = "vudadure_24";
} // namespace

CTournamentScreen::CTournamentScreen(CGameSystemPointers* pointers)
    : CTournamentContainerScreen("TournamentScreen", pointers, 1.0f)
{
    if (pointers != nullptr && pointers->m_pEventManager != nullptr)
        CObserver<ScreenResizedEvent>::Subscribe(pointers->m_pEventManager);
}

CTournamentScreen::~CTournamentScreen()
{
    // A page still queued was never loaded: it goes before the nodes do.
    m_Pages.queued.reset();
    // A screen deleted without its Uninit (the whole tree going) still frees its nodes.
    m_pRoot->DeleteChildren();
}

std::string CTournamentScreen::LocalUserId()
{
    return SignedInUserID();
}

eREACH_Availability CTournamentScreen::Reachability() const
{
    return m_pApp != nullptr ? m_pApp->GetGoogleReachable() : static_cast<eREACH_Availability>(0);
}

Tournament::CService* CTournamentScreen::Service() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentService : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Opening

void CTournamentScreen::Init(IScreenData* data)
{
    // 1. The base screen.
    CQuibsBaseScreen::Init(data);
    // 2. The currency overlay steps aside.
    TournamentContainer::HideMenuOverlays(m_pEventManager);
    if (m_pEventManager != nullptr)
    {
        // 3. The result events, the container before its pages.
        CObserver<Tournament::CreateTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::JoinTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::LeaveTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::UpdateTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::StartTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::ModifyTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
    }
    // 4. Fonts and sheets.
    for (const char* font :
         {kContainerCaptionFont, kContainerCaptionFont, kContainerTaglineFont, kContainerTaglineFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    if (m_pFontManager != nullptr)
    {
        m_pCaptionFont = m_pFontManager->GetFont(kContainerCaptionFont);
        m_pTaglineFont = m_pFontManager->GetFont(kContainerTaglineFont);
    }
    // 5. and 6. The screen data; without it the defaults stand and the wizard opens.
    if (const auto* screenData = ReceivedData(data); BR_ASSERT(screenData != nullptr, "Bad screen data"))
    {
        m_PublicData = screenData->publicData;
        // A poll interval of 0 would read the channel every frame.
        m_fPollInterval = std::max(screenData->pollInterval, kMinimumPollSeconds);
        m_sReturnScreen = screenData->returnScreen;
        m_bFromLumo = screenData->fromLumo;
        m_bSpectating = screenData->fromLumo;
        m_fBackDelay = screenData->backButtonDelay;
        m_pOpenManager = screenData->openManager;
        m_bFromOpenScreen = m_sReturnScreen == "TournamentOpenScreen";
    }
    // 7. The return screen kept for a leave; the service polls the shown tournament first.
    m_sSavedReturnScreen = m_sReturnScreen;
    if (Tournament::CService* service = Service())
        service->SetPriority(m_PublicData.id, Tournament::CService::PRIORITY_FOREGROUND);
    // 8. The open's theme, once the open's information is known.
    if (m_pOpenManager)
    {
        if (m_pOpenManager->IsOpenStateLoaded())
        {
            if (m_pOpenManager->GetIncludesTournament(m_PublicData.id))
                StartUsingAsset(CAssetBag::ASSET_TEXTURE, m_pOpenManager->GetThemeTexture());
        }
        else
            m_bOpenThemePending = true;
    }
    // 9. The local player's statistics.
    const std::string me = LocalUserId();
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
    {
        SPlayerStats mine = m_pGamePointers->m_pPlayerProfile->GetPlayerStats(false);
        mine.BRID = me;
        m_PlayerStats.insert_or_assign(me, mine);
    }
    // 10. The tournament's record, or the wizard for a new one.
    if (!m_PublicData.id.empty())
    {
        m_Tournament.id = m_PublicData.id;
        m_bRequestInProgress = true;
        m_fLoadingWait = 0.0f;
        Tournament::ScreenRequests().getData(m_pEventManager, Reachability(), m_Tournament);
    }
    else
    {
        m_PublicData.creator = me;
        const auto found = m_PlayerStats.find(me);
        m_PublicData.creatorName = found != m_PlayerStats.end() ? found->second.Name : std::string();
        ShowSubScreen("TournamentScreen_BaseSetup", nullptr);
    }
    // 11. The layout, without the forward button.
    BuildLayout();
    HideForwardButton(true, false);
    // 12. The back button, at once or after its delay.
    if (m_fBackDelay > 0.0f)
    {
        m_fBackCountdown = m_fBackDelay;
        HideBackButton(false, false, m_fBackDelay);
    }
    else
        HideBackButton(true, false, -1.0f);
    // 13. No match of the matchmaking road survives into the tournament screen.
    TournamentContainer::EndMatchmakingRoad(m_pEventManager, m_pGamePointers);
}

void CTournamentScreen::BuildLayout()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const auto W = static_cast<float>(display->screenWidth);
    const auto H = static_cast<float>(display->screenHeight);
    AddSideButtons(m_pCaptionFont, -28.0f);

    // Loading overlay over the whole window, beyond the design size too.
    const float coverW = std::max(W, static_cast<float>(display->fullWidth)) * 2.0f;
    const float coverH = std::max(H, static_cast<float>(display->fullHeight)) * 2.0f;
    m_pLoadingOverlay =
        MakeTournamentLoadingCover(m_pTextureManager, m_pCaptionFont, CVec2(W / 2.0f, H / 2.0f), CVec2(coverW, coverH));
    m_pRoot->AddChild(m_pLoadingOverlay);
    m_pLoadingOverlay->m_bVisible = m_bRequestInProgress;

    AddTagline(m_pTaglineFont);
    AddIntroTweens();
    AddOutroTweens();
    AddButtonTweens();
}

// ---------------------------------------------------------------------------------------------
// Pages

void CTournamentScreen::ShowSubScreen(const std::string& name, IScreenData* data)
{
    QueuePage(m_Pages, name, data, "tournament page", &STournamentSubScreenData::forward);
}

IScreenData* CTournamentScreen::NewPageData()
{
    return new STournamentSubScreenData(this, &m_Tournament, true);
}

void CTournamentScreen::SwitchToAppropriateSubScreen()
{
    if (GetState() != SCREEN_RUNNING)
        return;
    // 1. A usable record chooses the staging or the live page.
    if (m_Tournament.IsValid())
    {
        const bool live = m_Tournament.state.startAt != 0 && !m_Tournament.bracket.rounds.empty();
        const std::string page = live ? "TournamentScreen_LiveArea" : "TournamentScreen_StagingArea";
        if (m_Pages.current != nullptr && m_Pages.current->GetName() == page)
            return;
        if (live && m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
        {
            const CPlayerProfileV1& profile = *m_pGamePointers->m_pPlayerProfile;
            if (m_Tournament.id != profile.ActiveTournamentID && m_Tournament.id != profile.ActiveOpenTournamentID)
                m_bSpectating = true;
        }
        ShowSubScreen(page, nullptr);
        return;
    }
    // 2. An unusable record: the service forgets it, and the screen leaves.
    if (Tournament::CService* service = Service())
    {
        if (!m_PublicData.id.empty() && service->GetOpenContext().record.id == m_PublicData.id)
        {
            BR_ASSERT(false, "Invalid open tournament data when choosing sub screen");
            service->ClearActiveOpenTournament(true);
        }
        else if (!m_PublicData.id.empty() && service->GetRegularContext().record.id == m_PublicData.id)
        {
            BR_ASSERT(false, "Invalid tournament data when choosing sub screen");
            service->ClearActiveRegularTournament(true);
        }
    }
    m_eState = STATE_CLOSING;
}

// ---------------------------------------------------------------------------------------------
// Per frame

bool CTournamentScreen::IsLoadingShown() const
{
    return m_pLoadingOverlay != nullptr && m_pLoadingOverlay->m_bVisible;
}

void CTournamentScreen::Process(const SGameTime& time)
{
    // 1. The open's theme, once its information arrives.
    if (m_bOpenThemePending && m_pOpenManager && m_pOpenManager->IsOpenStateLoaded())
    {
        m_bOpenThemePending = false;
        if (m_pOpenManager->GetIncludesTournament(m_PublicData.id))
            StartUsingAsset(CAssetBag::ASSET_TEXTURE, m_pOpenManager->GetThemeTexture());
    }
    // 2. The service's push and read rules for a tournament it does not track.
    if (Tournament::CService* service = Service(); service != nullptr && m_Tournament.HasId())
    {
        const Tournament::CService::STournamentContext& tracked =
            m_PublicData.open.IsValid() ? service->GetOpenContext() : service->GetRegularContext();
        if (tracked.record.id != m_Tournament.id)
        {
            Tournament::CService::STournamentContext untracked;
            untracked.record = m_Tournament;
            service->ProcessUpdateTournament(untracked);
        }
    }
    // 3. The container's frame.
    CTournamentContainerScreen::Process(time);
}

bool CTournamentScreen::ProcessShown(float dt)
{
    // (a) The overlay while a request runs or a page waits for statistics.
    if (m_pLoadingOverlay != nullptr)
        m_pLoadingOverlay->m_bVisible = m_bRequestInProgress || m_bPageSwitchPending;
    // The first record never came (offline): back where the player came from.
    if (m_fLoadingWait >= 0.0f)
    {
        m_fLoadingWait += dt;
        if (m_fLoadingWait >= kLoadingDeadlineSeconds)
        {
            LOG_ERROR("Tournament %s did not load in %.0f s", m_PublicData.id.c_str(),
                      static_cast<double>(kLoadingDeadlineSeconds));
            m_fLoadingWait = -1.0f;
            m_bRequestInProgress = false;
            HandleLeaveScreen();
            return false;
        }
    }
    // (b) A page switch held for statistics.
    if (m_bPageSwitchPending && m_PendingStats.empty())
    {
        m_bPageSwitchPending = false;
        SwitchToAppropriateSubScreen();
    }
    // (c) The poll of a tournament the service does not track; one read at a time.
    Tournament::CService* service = Service();
    if (m_PublicData.IsValid() && (service == nullptr || !service->HasPublicDataForTournament(m_PublicData.id)))
    {
        m_fPollTimer -= dt;
        if (m_fPollTimer < 0.0f)
        {
            if (m_bPollInFlight)
                m_fPollTimer = 0.0f;
            else
            {
                m_bPollInFlight = true;
                TriggerUpdate();
            }
        }
    }
    // (d) and (e) The outgoing page once it has slid away, and a queued page.
    ProcessPages(m_Pages);
    // (f) A cancelled tournament.
    if (m_Tournament.state.cancelled && GetScreenRecursive("AlertScreen") == nullptr)
        OpenCancelledAlert();
    return true;
}

void CTournamentScreen::TriggerUpdate()
{
    m_fPollTimer = m_fPollInterval;
    Tournament::ScreenRequests().getData(m_pEventManager, Reachability(), m_Tournament);
}

void CTournamentScreen::RequestMissingPlayerData()
{
    // 1. The roster, then the bracket's players, each once; byes and empty slots are nobody.
    std::vector<std::string> ids;
    auto collect = [&ids](const std::string& id)
    {
        if (!id.empty() && id != "DUMMY" && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    for (const std::string& id : m_Tournament.players)
        collect(id);
    for (const Tournament::SBracketRound& round : m_Tournament.bracket.rounds)
    {
        for (const Tournament::SMatchupData& matchup : round.matchups)
        {
            collect(matchup.players[0]);
            collect(matchup.players[1]);
        }
    }
    // 2. Everyone not yet known is asked for.
    for (const std::string& id : ids)
    {
        if (m_PlayerStats.count(id) != 0)
            continue;
        m_PendingStats.insert(id);
        Tournament::ScreenRequests().requestStats(m_pGamePointers, id);
    }
}

void CTournamentScreen::OpenAlert(uint32_t title, uint32_t message, IButtonDelegate* delegate,
                                  const std::string& suffix)
{
    CQuibsBaseScreen* alert =
        GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (alert == nullptr)
        return;
    SAlertScreenData data(delegate, Tournament::ScreenText(m_pLoc, title), Tournament::ScreenText(m_pLoc, message));
    data.buttonNameSuffix = suffix;
    LoadWithData(alert, data, -10.0f, 0);
}

void CTournamentScreen::OpenCancelledAlert()
{
    OpenAlert(239, 240, this, "_Cancelled");
}

// ---------------------------------------------------------------------------------------------
// Buttons

void CTournamentScreen::SetForwardButton(const std::string& folder, const std::string& file, const std::string& caption)
{
    if (m_pTextureManager != nullptr && m_pForwardButton != nullptr)
        m_pForwardButton->Load(m_pTextureManager->LoadCompound(folder, file, true), true, true);
    if (m_pForwardLabel == nullptr)
        return;
    // Each caption is fitted from its own size: our button art is narrower than the captions'
    // offset was drawn for, and a short caption after a long one must not stay shrunk.
    m_pForwardLabel->SetText(caption);
    m_pForwardLabel->SetScale(1.0f, 1.0f);
    UIHelpers::FitLabelInButton(m_pForwardLabel);
}

void CTournamentScreen::HandleButton(CBaseButton* button)
{
    const std::string& name = button->GetName();
    if (name == "JoinTournament")
        Tournament::ScreenRequests().join(m_pEventManager, Reachability(), m_Tournament);
    else if (name == "LeaveTournament")
        LeaveTournament();
    else if (name == "UpdateTournament")
    {
        m_Tournament.lastUpdated = 0;
        Tournament::ScreenRequests().getData(m_pEventManager, Reachability(), m_Tournament);
    }
    else if (name == "AlertOk_Cancelled")
    {
        LeaveTournament();
        HandleLeaveScreen();
    }
    else if (name == "ConfirmYes_Quit")
    {
        // A regular tournament quit after its start is a loss, booked once.
        if (m_Tournament.state.startAt != 0 && BookTournamentOutcome("loss"))
        {
            if (m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
                m_pGamePointers->m_pPlayerProfile->AddWholeTournamentLosses(
                    1, "TournamentLiveUpdate_Loss", static_cast<uint32_t>(m_Tournament.rules.gameMode));
            SaveProfile();
        }
        LeaveTournament();
        HandleLeaveScreen();
    }
    else if (name == "ConfirmYes_QuitOpen")
        QuitOpenStage();
}

// ---------------------------------------------------------------------------------------------
// Closing

ITournamentPage* CTournamentScreen::ShownPage() const
{
    return m_Pages.current;
}

bool CTournamentScreen::LeaveToOwnReturnScreen()
{
    if (m_sReturnScreen != "TournamentOpenScreen")
        return false;
    CloseToScreen("TournamentOpenScreen", new STournamentOpenScreenData(m_pOpenManager, "TournamentsMenuScreen"));
    return true;
}

IScreenData* CTournamentScreen::NewSubMenuReturnData() const
{
    return new SNoRecordScreenData();
}

void CTournamentScreen::Uninit()
{
    // 1. The matchmaking road is left alone while a match is handed to the lobby.
    if (!m_bLobbyHandover)
        TournamentContainer::EndMatchmakingRoad(m_pEventManager, m_pGamePointers);
    // 2. The service polls the tournament at its background rate again.
    if (Tournament::CService* service = Service())
        service->SetPriority(m_PublicData.id, Tournament::CService::PRIORITY_BACKGROUND);
    // 3. The nodes, and the currency overlay comes back.
    CTournamentContainerScreen::Uninit();
    m_pLoadingOverlay = nullptr;
}

void CTournamentScreen::HandleEvent(ScreenResizedEvent* /*event*/) {}

namespace
{
const CScreenRegistration kTournamentScreenRegistration("TournamentScreen", MakeScreen<CTournamentScreen>);
} // namespace
