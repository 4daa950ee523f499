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
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Cards/CardBattleAnalyticsHelper.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Lumo/ReplaySelectScreenData.h"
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
    const std::string& hit = m_Menu.m_sHitButton;
    if (hit == "Settings")
    {
        m_Menu.OpenChildScreenWithPendingData("SettingsScreen");
        return;
    }
    m_Menu.m_pPendingScreenData.reset();
    if (hit == "PlayWithFriends")
        m_Menu.OpenChildScreen("PlayWithFriendsScreen", nullptr);
    else if (hit == "Tournaments")
        m_Menu.OpenChildScreen("TournamentsMenuScreen", nullptr);
    else if (hit == "PowersTowersQuibsMenu")
        m_Menu.OpenChildScreen("PowersTowersQuibsMenuScreen", nullptr);
    else
    {
        m_Menu.m_pPendingScreenData = std::make_unique<SSelectPlayScreenData>();
        m_Menu.OpenChildScreenWithPendingData("SelectPlayScreen");
    }
}

CPlayerProfileV1* CMainMenuAreas::Profile() const
{
    return m_Menu.m_pGamePointers ? m_Menu.m_pGamePointers->m_pPlayerProfile : nullptr;
}

CMainMenuAreas::SOutcome CMainMenuAreas::PlayTutorialFirst(const std::string& /*hit*/, const std::string& /*screen*/)
{
    if (m_Menu.TutorialPlayed())
        return {};
    m_Menu.m_sHitButton = "Tutorial";
    m_Menu.m_sHitButtonArg.clear();
    return {.bTutorialStarted = CMainMenuScreen::StartTutorial(m_Menu.m_pGamePointers)};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenTournamentsMenu(const std::string& /*hit*/, const std::string& screen)
{
    m_Menu.m_pPendingScreenData.reset();
    m_Menu.OpenChildScreen(screen, nullptr);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenTournament(const std::string& /*hit*/, const std::string& screen)
{
    CPlayerProfileV1* profile = Profile();
    if (!m_Menu.TutorialPlayed() && profile &&
        !(profile->KnowsAboutFeature(kTournamentPrompt) && profile->HasSeenFeature(kTournamentPrompt)))
    {
        profile->AddFeature(kTournamentPrompt, false);
        auto data = std::make_shared<SConfirmationScreenData>(&m_Menu, nullptr, LocText(m_Menu.m_pLoc, 283u),
                                                              LocText(m_Menu.m_pLoc, 284u));
        data->buttonNameSuffix = "_PlayTutorial";
        data->scale = 1.3f;
        if (CQuibsBaseScreen* confirm = GetScreenForParadigm(
                "ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_Menu.m_pGamePointers))
        {
            m_Menu.m_pPopups->KeepOpenData(data);
            (m_Menu.GetParent() ? m_Menu.GetParent() : &m_Menu)->Load(confirm, data.get(), -10.0f, 0);
        }
        return {};
    }
    if (!m_Menu.m_pPendingScreenData)
        m_Menu.m_pPendingScreenData = MakeTournamentScreenData();
    m_Menu.OpenChildScreenWithPendingData(screen);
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
    m_Menu.m_sHitButton = "CardBattleTutorial";
    m_Menu.m_sHitButtonArg.clear();
    return {.bTutorialStarted = CMainMenuScreen::StartCardBattleTutorial(*m_Menu.m_pGamePointers)};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenGameMode(const std::string& /*hit*/, const std::string& /*screen*/)
{
    const C_AdHandler* ads = m_Menu.m_pGamePointers ? m_Menu.m_pGamePointers->m_pAdHandler : nullptr;
    if (m_Menu.ShowVideoPrompt() || (m_Menu.m_pVideoPrompt->WasShown() && ads && ads->IsAdInProgress()))
        return {.bKeepHitButton = true};
    OpenMatchmaking();
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::StartTutorial(const std::string& /*hit*/, const std::string& /*screen*/)
{
    return {.bTutorialStarted = CMainMenuScreen::StartTutorial(m_Menu.m_pGamePointers)};
}

CMainMenuAreas::SOutcome CMainMenuAreas::StartCardBattleTutorial(const std::string& /*hit*/,
                                                                 const std::string& /*screen*/)
{
    return {.bTutorialStarted = CMainMenuScreen::StartCardBattleTutorial(*m_Menu.m_pGamePointers)};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenWithPendingData(const std::string& /*hit*/, const std::string& screen)
{
    m_Menu.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenWithoutData(const std::string& /*hit*/, const std::string& screen)
{
    m_Menu.OpenChildScreen(screen, nullptr);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenReplays(const std::string& /*hit*/, const std::string& screen)
{
    if (!m_Menu.m_pPendingScreenData)
        m_Menu.m_pPendingScreenData = std::make_unique<Replays::CReplaySelectScreenData>("", nullptr, 1, 1);
    m_Menu.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenStore(const std::string& /*hit*/, const std::string& screen)
{
    if (!m_Menu.m_pPendingScreenData)
    {
        auto store = std::make_unique<SStoreScreenData>();
        store->m_sReturnSubMenu.clear();
        store->m_sItem = m_Menu.m_sHitButtonArg; // a product link's product, else empty
        m_Menu.m_pPendingScreenData = std::move(store);
        REZodedudad::Instance()->SendDataEvent(REZodedudadData("storeOpen"), true, AnalyticsEventGroups::Global, 2);
    }
    m_Menu.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenTowersShop(const std::string& hit, const std::string& screen)
{
    // A deep link keeps whatever data it came with.
    if (hit == "Towers" && !dynamic_cast<STowersShopScreenData*>(m_Menu.m_pPendingScreenData.get()))
    {
        auto shop = std::make_unique<STowersShopScreenData>();
        shop->m_sTower = m_Menu.m_sHitButtonArg;
        shop->m_bFlag = true;
        m_Menu.m_pPendingScreenData = std::move(shop);
    }
    m_Menu.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenDecalShop(const std::string& /*hit*/, const std::string& screen)
{
    if (!dynamic_cast<SDecalShopScreenData*>(m_Menu.m_pPendingScreenData.get()))
    {
        auto shop = std::make_unique<SDecalShopScreenData>();
        shop->m_sSelectedDecal = m_Menu.m_sHitButtonArg;
        m_Menu.m_pPendingScreenData = std::move(shop);
    }
    m_Menu.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenDeck(const std::string& /*hit*/, const std::string& screen)
{
    if (!dynamic_cast<SBattleCardDeckScreenData*>(m_Menu.m_pPendingScreenData.get()))
        m_Menu.m_pPendingScreenData = std::make_unique<SBattleCardDeckScreenData>();
    m_Menu.OpenChildScreenWithPendingData(screen);
    return {};
}

CMainMenuAreas::SOutcome CMainMenuAreas::OpenSelectPlay(const std::string& hit, const std::string& screen)
{
    auto select = std::make_unique<SSelectPlayScreenData>();
    select->bPrivateMatch = hit == "SelectPlayScreen_Private" || m_Menu.m_bPrivateMatch;
    m_Menu.m_pPendingScreenData = std::move(select);
    m_Menu.OpenChildScreenWithPendingData(screen);
    return {};
}

void CMainMenuAreas::OpenMatchmaking()
{
    // The matchmaking data.
    const std::string& hit = m_Menu.m_sHitButton;
    std::unique_ptr<SMatchMakingScreenData> data(
        dynamic_cast<SMatchMakingScreenData*>(m_Menu.m_pPendingScreenData.get()));
    if (data)
        m_Menu.m_pPendingScreenData.release();
    else
    {
        data = std::make_unique<SMatchMakingScreenData>();
        std::string mode = hit;
        for (size_t at = mode.find("Mode"); at != std::string::npos; at = mode.find("Mode"))
            mode.erase(at, 4);
        eGameModes parsed = GM_Assault;
        data->eGameMode = TryParse(mode, parsed) ? parsed : GM_Assault;
        data->sReturnScreen = "SelectPlayScreen";
        data->bPrivateMatch = data->eGameMode == GM_Training || data->eGameMode == GM_Sandbox || m_Menu.m_bPrivateMatch;
        data->bJoinPrivateMatch = hit == "CheckInvites";
        data->sRoomName = hit == "CustomClub" ? "Assault_Custom_Club" : m_Menu.m_sHitButtonArg;
    }

    // One free room opens the matchmaking at once.
    bool oneFreeRoom = false;
    CRoomDataList* rooms = m_Menu.m_pGamePointers ? m_Menu.m_pGamePointers->m_pRoomDataList : nullptr;
    if (rooms)
        rooms->ProcessLimitedTimeRooms(m_Menu.m_pGamePointers);
    if (rooms && hit != "CardBattleMode" && data->sRoomName.empty())
    {
        const std::vector<CRoomDataList::SActiveRoom> active =
            rooms->GetActiveRoomsForGameMode(static_cast<unsigned>(data->eGameMode), false, m_Menu.m_bPrivateMatch);
        if (active.size() == 1)
        {
            data->sRoomName = active.front().name;
            data->uRoomIndex = active.front().index;
            oneFreeRoom = active.front().entryCost == 0;
        }
    }

    // The screen.
    m_Menu.m_pPendingScreenData = std::move(data);
    if (hit == "CustomClub")
        m_Menu.OpenChildScreenWithPendingData("CustomClubScreen");
    else if (oneFreeRoom || hit == "CheckInvites")
        m_Menu.OpenChildScreenWithPendingData("ZelkMatchmakingScreen");
    else
        m_Menu.OpenChildScreenWithPendingData("RoomSelectScreen");
}

bool CMainMenuAreas::CardBattleHelpSeen() const
{
    const CPlayerProfileV1* profile = Profile();
    return !profile || profile->HasSeenScreenHelp("card_battle_tutorial");
}

std::unique_ptr<IScreenData> CMainMenuAreas::MakeTournamentScreenData() const
{
    const Tournament::CService* service =
        m_Menu.m_pGamePointers ? m_Menu.m_pGamePointers->m_pTournamentService : nullptr;
    auto data = std::make_unique<STournamentScreenData>(
        service ? service->GetOpenManager() : std::shared_ptr<TournamentSeason::CTournamentOpenManager>());
    data->returnScreen = m_Menu.GetName();
    if (service)
        data->publicData = service->GetCurrentTournamentPublicData();
    return data;
}
