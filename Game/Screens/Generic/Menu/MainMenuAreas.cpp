#include "Game/Screens/Generic/Menu/MainMenuAreas.h"

#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Cards/CardBattleAnalyticsHelper.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreenData.h"
#include "Game/Screens/Generic/Menu/MainMenuPopupQueue.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuVideoPrompt.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kTournamentPrompt = "Tournaments_TutorialPrompt";
} // namespace

const std::unordered_map<std::string, CMainMenuAreas::SArea>& CMainMenuAreas::Table()
{
    static const std::unordered_map<std::string, SArea> table = {
        {"QuickPlay", {&CMainMenuAreas::PlayTutorialFirst, ""}},
        {"PlayWithFriends", {&CMainMenuAreas::PlayTutorialFirst, ""}},
        {"TournamentsMenu", {&CMainMenuAreas::OpenTournamentsMenu, "TournamentsMenuScreen"}},
        {"Tournaments", {&CMainMenuAreas::OpenTournament, "TournamentScreen"}},
        {"CardBattleMode", {&CMainMenuAreas::OpenCardBattle, ""}},
        {"ArenaMode", {&CMainMenuAreas::OpenGameMode, ""}},
        {"AssaultMode", {&CMainMenuAreas::OpenGameMode, ""}},
        {"DefenseMode", {&CMainMenuAreas::OpenGameMode, ""}},
        {"CustomClub", {&CMainMenuAreas::OpenGameMode, ""}},
        {"CheckInvites", {&CMainMenuAreas::OpenGameMode, ""}},
        {"Tutorial", {&CMainMenuAreas::StartTutorial, ""}},
        {"CardBattleTutorial", {&CMainMenuAreas::StartCardBattleTutorial, ""}},
        {"Leaderboards", {&CMainMenuAreas::OpenWithPendingData, "LeaderboardScreen"}},
        {"OpenHallOfFame", {&CMainMenuAreas::OpenWithPendingData, "TournamentOpenHallOfFameScreen"}},
        {"Lumo", {&CMainMenuAreas::OpenReplays, "ReplaySelectScreen"}},
        {"PowersTowersQuibsMenu", {&CMainMenuAreas::OpenWithoutData, "PowersTowersQuibsMenuScreen"}},
        {"Store", {&CMainMenuAreas::OpenStore, "StoreScreen"}},
        {"Powers", {&CMainMenuAreas::OpenWithPendingData, "PowersManagementScreen"}},
        {"Towers", {&CMainMenuAreas::OpenTowersShop, "TowersShopScreen"}},
        {"TowerDeepLink", {&CMainMenuAreas::OpenTowersShop, "TowersShopScreen"}},
        {"Quibs", {&CMainMenuAreas::OpenDecalShop, "DecalShopScreen"}},
        {"Deck", {&CMainMenuAreas::OpenDeck, "BattleCardDeckScreen"}},
        {"ZelkMatchmakingScreen", {&CMainMenuAreas::OpenWithPendingData, "ZelkMatchmakingScreen"}},
        {"TrainingScreen", {&CMainMenuAreas::OpenWithPendingData, "TrainingScreen"}},
        {"SelectPlayScreen", {&CMainMenuAreas::OpenSelectPlay, "SelectPlayScreen"}},
        {"SelectPlayScreen_Private", {&CMainMenuAreas::OpenSelectPlay, "SelectPlayScreen"}},
        {"PlayWithFriendsScreen", {&CMainMenuAreas::OpenWithoutData, "PlayWithFriendsScreen"}},
        {"SettingsScreen", {&CMainMenuAreas::OpenWithoutData, "SettingsScreen"}},
    };
    return table;
}

CMainMenuAreas::SOutcome CMainMenuAreas::Open(const std::string& hit)
{
    if (hit.empty())
        return {};
    const auto found = Table().find(hit);
    if (found == Table().end())
    {
        LOG_ERROR("Unhandled hit button: '%s'.", hit.c_str());
        return {};
    }
    return (this->*found->second.opener)(hit, found->second.screen);
}

void CMainMenuAreas::OpenSubMenu()
{
    const std::string& hit = m_Context.m_Screen.m_sHitButton;
    if (hit == "Settings")
    {
        m_Context.OpenChildScreenWithPendingData("SettingsScreen");
        return;
    }
    m_Context.m_Screen.m_pPendingScreenData.reset();
    if (hit == "PlayWithFriends")
        m_Context.OpenChildScreen("PlayWithFriendsScreen", nullptr);
    else if (hit == "Tournaments")
        m_Context.OpenChildScreen("TournamentsMenuScreen", nullptr);
    else if (hit == "PowersTowersQuibsMenu")
        m_Context.OpenChildScreen("PowersTowersQuibsMenuScreen", nullptr);
    else
    {
        m_Context.m_Screen.m_pPendingScreenData = std::make_unique<SSelectPlayScreenData>();
        m_Context.OpenChildScreenWithPendingData("SelectPlayScreen");
    }
}

CPlayerProfileV1* CMainMenuAreas::Profile() const
{
    return m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
}

CMainMenuAreas::SOutcome CMainMenuAreas::PlayTutorialFirst(const std::string& /*hit*/, const std::string& /*screen*/)
{
    if (m_Context.TutorialPlayed())
        return {};
    m_Context.m_Screen.m_sHitButton = "Tutorial";
    m_Context.m_Screen.m_sHitButtonArg.clear();
    return {.bTutorialStarted = CMainMenuScreen::StartTutorial(m_Context.m_pGamePointers)};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenTournamentsMenu(const std::string& /*hit*/, const std::string& screen)
{
    m_Context.m_Screen.m_pPendingScreenData.reset();
    m_Context.OpenChildScreen(screen, nullptr);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenTournament(const std::string& /*hit*/, const std::string& screen)
{
    CPlayerProfileV1* profile = Profile();
    if (!m_Context.TutorialPlayed() && profile &&
        !(profile->KnowsAboutFeature(kTournamentPrompt) && profile->HasSeenFeature(kTournamentPrompt)))
    {
        profile->AddFeature(kTournamentPrompt, false);
        auto data = std::make_shared<SConfirmationScreenData>(&m_Context.m_Screen, nullptr,
                                                              LocText(m_Context.Systems().m_pLoc, 283u),
                                                              LocText(m_Context.Systems().m_pLoc, 284u));
        data->buttonNameSuffix = "_PlayTutorial";
        data->scale = 1.3f;
        if (CQuibsBaseScreen* confirm = GetScreenForParadigm(
                "ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_Context.m_pGamePointers))
        {
            m_Context.m_pPopups->KeepOpenData(data);
            (m_Context.m_Screen.GetParent() ? m_Context.m_Screen.GetParent() : &m_Context.m_Screen)
                ->Load(confirm, data.get(), -10.0f, 0);
        }
        return {};
    }
    if (!m_Context.m_Screen.m_pPendingScreenData)
        m_Context.m_Screen.m_pPendingScreenData = MakeTournamentScreenData();
    m_Context.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenCardBattle(const std::string& hit, const std::string& screen)
{
    if (CardBattleHelpSeen())
        return OpenGameMode(hit, screen);
    if (CPlayerProfileV1* profile = Profile())
    {
        for (size_t i = 0; i < profile->BattleCardDecksNew.size(); ++i)
            CardBattleAnalyticsHelper::DeckChanged(profile->BattleCardDecksNew[i], static_cast<int>(i));
    }
    m_Context.m_Screen.m_sHitButton = "CardBattleTutorial";
    m_Context.m_Screen.m_sHitButtonArg.clear();
    return {.bTutorialStarted = CMainMenuScreen::StartCardBattleTutorial(*m_Context.m_pGamePointers)};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenGameMode(const std::string& /*hit*/, const std::string& /*screen*/)
{
    const C_AdHandler* ads = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pAdHandler : nullptr;
    if (m_Context.m_Screen.ShowVideoPrompt() || (m_Context.m_pVideoPrompt->WasShown() && ads && ads->IsAdInProgress()))
        return {.bKeepHitButton = true};
    OpenMatchmaking();
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::StartTutorial(const std::string& /*hit*/, const std::string& /*screen*/)
{
    return {.bTutorialStarted = CMainMenuScreen::StartTutorial(m_Context.m_pGamePointers)};
}

CMainMenuAreas::SOutcome CMainMenuAreas::StartCardBattleTutorial(const std::string& /*hit*/,
                                                                 const std::string& /*screen*/)
{
    return {.bTutorialStarted = CMainMenuScreen::StartCardBattleTutorial(*m_Context.m_pGamePointers)};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenWithPendingData(const std::string& /*hit*/, const std::string& screen)
{
    m_Context.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenWithoutData(const std::string& /*hit*/, const std::string& screen)
{
    m_Context.OpenChildScreen(screen, nullptr);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenReplays(const std::string& /*hit*/, const std::string& screen)
{
    if (!m_Context.m_Screen.m_pPendingScreenData)
        m_Context.m_Screen.m_pPendingScreenData = std::make_unique<Replays::CReplaySelectScreenData>("", nullptr, 1, 1);
    m_Context.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenStore(const std::string& /*hit*/, const std::string& screen)
{
    if (!m_Context.m_Screen.m_pPendingScreenData)
    {
        auto store = std::make_unique<SStoreScreenData>();
        store->m_sReturnSubMenu.clear();
        store->m_sItem = m_Context.m_Screen.m_sHitButtonArg; // a product link's product, else empty
        m_Context.m_Screen.m_pPendingScreenData = std::move(store);
        REZodedudad::Instance()->SendDataEvent(REZodedudadData("storeOpen"), true, AnalyticsEventGroups::Global, 2);
    }
    m_Context.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenTowersShop(const std::string& hit, const std::string& screen)
{
    // A deep link keeps whatever data it came with.
    if (hit == "Towers" && !dynamic_cast<STowersShopScreenData*>(m_Context.m_Screen.m_pPendingScreenData.get()))
    {
        auto shop = std::make_unique<STowersShopScreenData>();
        shop->m_sTower = m_Context.m_Screen.m_sHitButtonArg;
        shop->m_bFlag = true;
        m_Context.m_Screen.m_pPendingScreenData = std::move(shop);
    }
    m_Context.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenDecalShop(const std::string& /*hit*/, const std::string& screen)
{
    if (!dynamic_cast<SDecalShopScreenData*>(m_Context.m_Screen.m_pPendingScreenData.get()))
    {
        auto shop = std::make_unique<SDecalShopScreenData>();
        shop->m_sSelectedDecal = m_Context.m_Screen.m_sHitButtonArg;
        m_Context.m_Screen.m_pPendingScreenData = std::move(shop);
    }
    m_Context.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenDeck(const std::string& /*hit*/, const std::string& screen)
{
    if (!dynamic_cast<SBattleCardDeckScreenData*>(m_Context.m_Screen.m_pPendingScreenData.get()))
        m_Context.m_Screen.m_pPendingScreenData = std::make_unique<SBattleCardDeckScreenData>();
    m_Context.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenSelectPlay(const std::string& hit, const std::string& screen)
{
    auto select = std::make_unique<SSelectPlayScreenData>();
    select->bPrivateMatch = hit == "SelectPlayScreen_Private" || m_Context.m_Screen.m_bPrivateMatch;
    m_Context.m_Screen.m_pPendingScreenData = std::move(select);
    m_Context.OpenChildScreenWithPendingData(screen);
    return {};
}

void CMainMenuAreas::OpenMatchmaking()
{
    // The matchmaking data.
    const std::string& hit = m_Context.m_Screen.m_sHitButton;
    std::unique_ptr<SMatchMakingScreenData> data(
        dynamic_cast<SMatchMakingScreenData*>(m_Context.m_Screen.m_pPendingScreenData.get()));
    if (data)
        m_Context.m_Screen.m_pPendingScreenData.release();
    else
    {
        data = std::make_unique<SMatchMakingScreenData>();
        std::string mode = hit;
        for (size_t at = mode.find("Mode"); at != std::string::npos; at = mode.find("Mode"))
            mode.erase(at, 4);
        eGameModes parsed = GM_Assault;
        data->eGameMode = TryParse(mode, parsed) ? parsed : GM_Assault;
        data->sReturnScreen = "SelectPlayScreen";
        data->bPrivateMatch =
            data->eGameMode == GM_Training || data->eGameMode == GM_Sandbox || m_Context.m_Screen.m_bPrivateMatch;
        data->bJoinPrivateMatch = hit == "CheckInvites";
        data->sRoomName = hit == "CustomClub" ? "Assault_Custom_Club" : m_Context.m_Screen.m_sHitButtonArg;
    }

    // One free room opens the matchmaking at once.
    bool oneFreeRoom = false;
    CRoomDataList* rooms = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pRoomDataList : nullptr;
    if (rooms)
        rooms->ProcessLimitedTimeRooms(m_Context.m_pGamePointers);
    if (rooms && hit != "CardBattleMode" && data->sRoomName.empty())
    {
        const std::vector<CRoomDataList::SActiveRoom> active = rooms->GetActiveRoomsForGameMode(
            static_cast<unsigned>(data->eGameMode), false, m_Context.m_Screen.m_bPrivateMatch);
        if (active.size() == 1)
        {
            data->sRoomName = active.front().name;
            data->uRoomIndex = active.front().index;
            oneFreeRoom = active.front().entryCost == 0;
        }
    }

    // The screen.
    m_Context.m_Screen.m_pPendingScreenData = std::move(data);
    if (hit == "CustomClub")
        m_Context.OpenChildScreenWithPendingData("CustomClubScreen");
    else if (oneFreeRoom || hit == "CheckInvites")
        m_Context.OpenChildScreenWithPendingData("ZelkMatchmakingScreen");
    else
        m_Context.OpenChildScreenWithPendingData("RoomSelectScreen");
}

bool CMainMenuAreas::CardBattleHelpSeen() const
{
    const CPlayerProfileV1* profile = Profile();
    return !profile || profile->HasSeenScreenHelp("card_battle_tutorial");
}

std::unique_ptr<IScreenData> CMainMenuAreas::MakeTournamentScreenData() const
{
    const Tournament::CService* service =
        m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pTournamentService : nullptr;
    auto data = std::make_unique<STournamentScreenData>(
        service ? service->GetOpenManager() : std::shared_ptr<TournamentSeason::CTournamentOpenManager>());
    data->returnScreen = m_Context.m_Screen.GetName();
    if (service)
        data->publicData = service->GetCurrentTournamentPublicData();
    return data;
}
