#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_BaseSetup.h"

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Data/TrackList.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentEnums.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/RadioButtons.h"
#include "Game/Objects/UserInterface/SliderControl.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSetupRules.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSettings.h"

CTournamentScreen_BaseSetup::CTournamentScreen_BaseSetup(CGameSystemPointers* pointers)
    : CTournamentSubScreen("TournamentScreen_BaseSetup", pointers), m_pRoot(std::make_unique<CBasePositionableObject>())
{
}

CTournamentScreen_BaseSetup::~CTournamentScreen_BaseSetup()
{
    CObserver<Tournament::CreateTournamentResultEvent>::Subscribe(nullptr);
    CObserver<TournamentAdvancedSettingsChangedEvent>::Subscribe(nullptr);
    m_pRoot->DeleteChildren();
}

void CTournamentScreen_BaseSetup::Init(IScreenData* data)
{
    // 1. The base; nothing without the container's record, or while creation is off.
    CTournamentSubScreen::Init(data);
    if (!HasRecord())
        return;
    if (!Tournament::Settings::bEnabled || !Tournament::Settings::bCreationEnabled)
    {
        // The container keeps its pointer to this page, so the page stays and builds nothing:
        // its back key leaves.
        LOG_ERROR("Tournament creation is off");
        m_bCreationOff = true;
        return;
    }
    // 2. Assets.
    for (const char* sheet : {"shared_sheet", "lobby_screen", "map_preview_thumbs", "shop_towers", "rule_icons"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font : {"vudadure_30_yellow_grey_stroke", "vudadure_24", "vudadure_24_black_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);

    // 4.-5. The defaults of a new wizard, or what the page before handed over.
    const Tournament::SSetupDefaults defaults = Tournament::DefaultSetup();
    m_Rules = defaults.rules;
    m_State = defaults.state;
    if (const auto* given = dynamic_cast<const STournamentScreen_BaseSetup_Data*>(data))
    {
        m_iStage = given->stage;
        m_Rules = given->rules;
        m_State = given->state;
    }
    // 6. Water towers are restricted when no chosen map has water.
    if (m_iStage == Tournament::Setup_RestrictTowers)
    {
        UpdateForceRestrictTowers();
        m_Rules.restrictedTowerMask |= m_uForcedTowerMask;
    }
    // 7. The create answer and the advanced settings.
    CObserver<Tournament::CreateTournamentResultEvent>::Subscribe(m_pEventManager);
    CObserver<TournamentAdvancedSettingsChangedEvent>::Subscribe(m_pEventManager);

    // 8. The panel.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    CNineSlice* panel = CreateBackgroundNineSlice(m_pTextureManager);
    panel->SetWH(CVec2(470.0f, 250.0f));
    panel->SetXY(static_cast<float>(display->screenWidth) * 0.5f,
                 static_cast<float>(display->screenHeight - 56) * 0.5f + 10.0f);
    m_pRoot->AddChild(panel);
    m_pPanel = panel;

    // 10. The stage.
    InitForSetupStage(m_iStage);
}

std::pair<std::vector<std::string>, std::map<std::string, std::string>> CTournamentScreen_BaseSetup::LoadMapPool() const
{
    if (m_pTournament == nullptr)
        return {};
    Tournament::STournamentData record = *m_pTournament;
    record.rules = m_Rules;
    Tournament::CService::SetupTournamentRoom(record, m_pGamePointers);
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    const RoomInfo* room = rooms != nullptr ? rooms->GetRoomByName("Current_Tournament") : nullptr;
    if (room == nullptr)
        return {};
    std::unique_ptr<CLobbyRules> rules(CLobbyRuleFactory::InitialiseLobbyRules(
        m_pGamePointers, m_Rules.gameMode, static_cast<uint32_t>(room->index), false, &record, -1));
    if (!rules)
        return {};
    return CLobbyRuleFactory::InitialiseMapData(m_pGamePointers, *rules, static_cast<uint32_t>(room->index), false);
}

void CTournamentScreen_BaseSetup::Uninit()
{
    CObserver<Tournament::CreateTournamentResultEvent>::Subscribe(nullptr);
    CObserver<TournamentAdvancedSettingsChangedEvent>::Subscribe(nullptr);
    CQuibsBaseScreen::Uninit();
    m_pRoot->DeleteChildren();
    m_pPanel = nullptr;
    m_pPlayersGroup = m_pGameTypeGroup = m_pTournamentGroup = m_pPowersGroup = nullptr;
    m_pBestOfTick = m_pHostTick = nullptr;
    m_pRoundLimitSlider = m_pLivesSlider = nullptr;
    m_pRulesList = m_pTowerList = nullptr;
    m_pMapError = nullptr;
    m_pDeferredButton = nullptr;
    m_RadioGroups.clear();
    m_MapThumbs.clear();
    m_MapStageTexts.clear();
    m_MapNameTexts.clear();
}

void CTournamentScreen_BaseSetup::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pContainer != nullptr)
    {
        m_pContainer->ShowForwardButton(false, false);
        m_pContainer->ShowBackButton(false, false);
        m_pContainer->SetTaglineText("Create Tournament");
    }
}

void CTournamentScreen_BaseSetup::HideSubScreen(bool /*forward*/)
{
    m_bHidden = true;
}

void CTournamentScreen_BaseSetup::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    m_pRoot->Process_r(time);
    // The create answer never came: the player may try again.
    if (m_fCreateWait >= 0.0f)
    {
        m_fCreateWait -= time.fDeltaTime;
        if (m_fCreateWait < 0.0f)
            CreateFailed("no answer in time");
    }
    // A flashing button acts once its flash has ended.
    if (auto* flashing = dynamic_cast<CFlashingButton*>(m_pDeferredButton);
        flashing != nullptr && !flashing->IsFlashing())
    {
        m_pDeferredButton = nullptr;
        HandleButton(flashing);
    }
}

void CTournamentScreen_BaseSetup::Input(const SGameTime& time)
{
    InputAll(time);
    for (CRadioButtons* group : m_RadioGroups)
        group->InputAll(time);
    if (m_pRoundLimitSlider != nullptr)
        m_pRoundLimitSlider->InputAll(time);
    if (m_pLivesSlider != nullptr)
        m_pLivesSlider->InputAll(time);
}

void CTournamentScreen_BaseSetup::Draw()
{
    m_pRoot->Draw(true);
}

// ---------------------------------------------------------------------------------------------
// Moving between pages

void CTournamentScreen_BaseSetup::HandleNext()
{
    if (m_bCreationOff || IsCreating())
        return;
    StoreSettings();
    switch (m_iStage)
    {
    case Tournament::Setup_Settings:
        ShowStage(Tournament::Setup_MapSelect, true);
        break;
    case Tournament::Setup_MapSelect:
        if (m_Rules.gameMode == GM_CardBattle)
            CreateTournament();
        else
            ShowStage(Tournament::Setup_RestrictTowers, true);
        break;
    case Tournament::Setup_RestrictTowers:
        CreateTournament();
        break;
    default:
        LOG_ERROR("Unhandled tournament setup stage: '%d'", m_iStage);
        break;
    }
}

bool CTournamentScreen_BaseSetup::HandleBack()
{
    // The back key closes a popup over the page, not the page with it: the advanced options hold
    // choices not yet sent back.
    if (CBaseScreen* root = m_pScreenManager;
        root != nullptr && (root->GetScreenRecursive("TournamentRuleInfoPopup") != nullptr ||
                            root->GetScreenRecursive("TournamentAdvancedSettingsScreen") != nullptr))
        return true;
    if (m_bCreationOff)
        return false;
    StoreSettings();
    switch (m_iStage)
    {
    case Tournament::Setup_Settings:
        return false;
    case Tournament::Setup_MapSelect:
        ShowStage(Tournament::Setup_Settings, false);
        return true;
    case Tournament::Setup_RestrictTowers:
        ShowStage(Tournament::Setup_MapSelect, false);
        return true;
    default:
        LOG_ERROR("Unhandled tournament setup stage: '%d'", m_iStage);
        return false;
    }
}

void CTournamentScreen_BaseSetup::ShowStage(int32_t stage, bool forward)
{
    if (m_pContainer == nullptr)
        return;
    m_pContainer->ShowSubScreen(
        "TournamentScreen_BaseSetup",
        new STournamentScreen_BaseSetup_Data(m_pContainer, m_pTournament, forward, stage, m_Rules, m_State));
}

// ---------------------------------------------------------------------------------------------
// Creating

bool CTournamentScreen_BaseSetup::AllMapsHaveWater() const
{
    const CTrackList* tracks = m_pGamePointers != nullptr ? m_pGamePointers->m_pTrackList : nullptr;
    for (const std::string& map : m_Rules.maps)
    {
        if (tracks == nullptr || !tracks->HasTrack(map))
        {
            BR_ASSERT(false, "Missing maps for tournament lookup");
            continue;
        }
        if (!tracks->GetTrack(map).water_state)
            return false;
    }
    return true;
}

void CTournamentScreen_BaseSetup::UpdateForceRestrictTowers()
{
    m_uForcedTowerMask = 0;
    const CTrackList* tracks = m_pGamePointers != nullptr ? m_pGamePointers->m_pTrackList : nullptr;
    // A map the track list lacks counts as one without water.
    for (const std::string& map : m_Rules.maps)
    {
        if (tracks == nullptr || !tracks->HasTrack(map))
        {
            BR_ASSERT(false, "Missing maps for tournament lookup");
            continue;
        }
        if (tracks->GetTrack(map).water_state)
            return;
    }
    m_uForcedTowerMask = Tournament::kWaterTowerMask;
}

void CTournamentScreen_BaseSetup::CreateTournament()
{
    // A bracket needs a map a round.
    const int32_t rounds = Tournament::SetupRounds(m_Rules.maxPlayers);
    if (rounds == 0 || static_cast<int32_t>(m_Rules.maps.size()) < rounds)
    {
        LOG_ERROR("Tournament Error: %s", "not enough maps for the rounds");
        OpenAlert(213, 214);
        return;
    }
    // 1. At least one usable tower.
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const std::vector<unsigned long long> unlocked =
        profile != nullptr
            ? std::vector<unsigned long long>(profile->UnlockedTowers.begin(), profile->UnlockedTowers.end())
            : std::vector<unsigned long long>();
    if (const auto alert = Tournament::CheckUsableTowers(m_Rules, unlocked, AllMapsHaveWater()))
    {
        OpenAlert(alert->first, alert->second);
        return;
    }
    // 2. The container waits with the page.
    if (m_pContainer != nullptr)
        m_pContainer->m_bRequestInProgress = true;
    m_fCreateWait = kCreateDeadlineSeconds;
    // 3. The summary.
    std::string creatorName;
    if (profile != nullptr)
        creatorName = profile->GetName();
    const Tournament::STournamentPublicData summary = Tournament::BuildCreateSummary(
        m_Rules, m_State, CTournamentScreen::LocalUserId(), creatorName, static_cast<uint64_t>(BRManager::GetTimeMS()));
    // 4. The request.
    const eREACH_Availability reach =
        m_pApp != nullptr ? m_pApp->GetGoogleReachable() : static_cast<eREACH_Availability>(0);
    if (!Tournament::ScreenRequests().create(m_pEventManager, reach, m_Rules, m_State, summary))
        CreateFailed("the request could not be sent");
}

void CTournamentScreen_BaseSetup::CreateFailed(const std::string& reason)
{
    m_fCreateWait = -1.0f;
    if (m_pContainer != nullptr)
        m_pContainer->m_bRequestInProgress = false;
    LOG_ERROR("Tournament Error: %s", reason.c_str());
    OpenAlert(213, 214);
}

void CTournamentScreen_BaseSetup::HandleEvent(Tournament::CreateTournamentResultEvent* event)
{
    // 1. Not busy any more.
    m_fCreateWait = -1.0f;
    if (m_pContainer != nullptr)
        m_pContainer->m_bRequestInProgress = false;
    // 2. Analytics; "private" carries the public flag, as the collector expects.
    REZodedudadData analytics("tournamentCreate");
    analytics.AddPair("success", event->success ? 1 : 0)
        .AddPair("id", event->tournament.id)
        .AddPair("gameMode", static_cast<int>(event->tournament.rules.gameMode))
        .AddPair("clubOnly", event->tournament.rules.isClubOnly ? 1 : 0)
        .AddPair("powersEnabled", event->tournament.rules.arePowersEnabled ? 1 : 0)
        .AddPair("roundLimit", static_cast<unsigned int>(event->tournament.rules.roundLimit))
        .AddPair("initialLives", static_cast<unsigned int>(event->tournament.rules.initialLives))
        .AddPair("maxPlayers", static_cast<int>(event->tournament.rules.maxPlayers))
        .AddPair("private", event->tournament.state.isPublic ? 1 : 0);
    REZodedudad::Instance()->SendDataEvent(analytics, true, AnalyticsEventGroups::Global, 2);
    // 3.-4. The staging page, or the error and the page kept.
    if (event->success)
    {
        if (m_pContainer != nullptr)
            m_pContainer->ShowSubScreen("TournamentScreen_StagingArea", nullptr);
        return;
    }
    LOG_ERROR("Tournament Error: %s", event->errorText.c_str());
    OpenAlert(213, 214);
}

void CTournamentScreen_BaseSetup::OpenAlert(uint32_t title, uint32_t message)
{
    CQuibsBaseScreen* alert =
        GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (alert == nullptr)
        return;
    SAlertScreenData data(nullptr, Tournament::ScreenText(m_pLoc, title), Tournament::ScreenText(m_pLoc, message));
    CBaseScreen* parent = m_pScreenManager != nullptr ? static_cast<CBaseScreen*>(m_pScreenManager) : GetParent();
    (parent != nullptr ? parent : this)->LoadWithData(alert, data, -10.0f, 0);
}

namespace
{
const CScreenRegistration kTournamentScreen_BaseSetupRegistration("TournamentScreen_BaseSetup",
                                                                  MakeScreen<CTournamentScreen_BaseSetup>);
} // namespace
