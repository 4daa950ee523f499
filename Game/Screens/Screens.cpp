#include "Game/Screens/Screens.h"

#include <map>
#include <set>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Objects/UI/ScreenOpener.h"
#include "Game/Screens/Generic/EndGame/EndGameScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/InGameTowerSelectionScreen.h"
#include "Game/Screens/Generic/Game/SandboxHud.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialQuitConfirmationScreen.h"
#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Generic/Game/TowerTargetScreen.h"
#include "Game/Screens/Generic/Menu/Account/AgeGatePromptPopup.h"
#include "Game/Screens/Generic/Menu/Account/AlreadyOnlineScreen.h"
#include "Game/Screens/Generic/Menu/Account/ExistingAccountPopup.h"
#include "Game/Screens/Generic/Menu/Account/LinkAccountPopup.h"
#include "Game/Screens/Generic/Menu/Account/LinkPromptPopup.h"
#include "Game/Screens/Generic/Menu/Account/LoginScreen.h"
#include "Game/Screens/Generic/Menu/Account/ReportPlayerScreen.h"
#include "Game/Screens/Generic/Menu/Account/SaveDataScreen.h"
#include "Game/Screens/Generic/Menu/Gift/GiftScreen.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BlankScreen.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildChatScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildCreateScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildManagementScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildMembersScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildOptionsScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestRewardScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildSymbolCreatorScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildListScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildTOCScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildLeaderboardsScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildRemoteMembersScreen.h"
#include "Game/Screens/Generic/Menu/InfoBoxPopUp.h"
#include "Game/Screens/Generic/Menu/Account/BRLoginInputBlockingScreen.h"
#include "Game/Screens/Generic/Menu/InputBlockScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerInfoPopup.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerSelectPopup.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Powers/PowersTowersQuibsMenuScreen.h"
#include "Game/Screens/Generic/Menu/Powers/PowerUnlockPopup.h"
#include "Game/Screens/Generic/Menu/Powers/PowersManagementScreen.h"
#include "Game/Screens/Generic/Menu/Store/ClubJoinPopup.h"
#include "Game/Screens/Generic/Menu/Store/ConvertXpPopupScreen.h"
#include "Game/Screens/Generic/Menu/Store/MedallionBuyPopup.h"
#include "Game/Screens/Generic/Menu/Powers/BonusXpAdPopupScreen.h"
#include "Game/Screens/Generic/Menu/SharePopup.h"
#include "Game/Screens/Generic/Menu/CrossPromoPopup.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "Game/Screens/Generic/Menu/Store/StarterPackPopup.h"
#include "Game/Screens/Generic/Menu/EventInfoPopup.h"
#include "Game/Screens/Generic/Menu/EventsPanelPopup.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "Game/Screens/Generic/Menu/Settings/SettingsScreen.h"
#include "Game/Screens/Generic/Menu/Store/BuyOneUseTowerPopup.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Generic/Menu/TipsScreen.h"
#include "Game/Screens/Generic/Menu/TitleOverlayScreen.h"
#include "Game/Screens/Generic/Menu/TrainingScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Phone/AbilitiesSelectionScreen_Phone.h"
#include "Game/Screens/Phone/AbilitiesSelectionScreen_Phone5.h"
#include "Game/Screens/Phone/GameHudScreen_Phone.h"
#include "Game/Screens/Phone/SpectatorHudScreen_Phone.h"
#include "Game/Screens/Phone/IncomeBoostScreen_Phone.h"
#include "Game/Screens/Phone/IncomeBoostScreen_Widescreen.h"
#include "Game/Screens/Phone/QuibSpawningScreen_Phone.h"
#include "Game/Screens/Phone/QuibSpawningScreen_Widescreen.h"
#include "Game/Screens/Phone/TowerSelectionScreen_Phone.h"
#include "Game/Screens/Phone/TowerSelectionScreen_Widescreen.h"
#include "Game/Screens/Phone/TowerUpgradeScreen_Phone.h"
#include "Game/Screens/Splash/TQSplashScreen.h"
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"
#include "Game/Screens/Tablet/SpectatorHudScreen_Tablet.h"
#include "Game/Screens/Tablet/IncomeBoostScreen_Tablet.h"
#include "Game/Screens/Tablet/TowerSelectionScreen_Tablet.h"
#include "Game/Screens/Tablet/QuibSpawningScreen_Tablet.h"
// The play-mode screens.
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubAdvancedRulesScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/JoinPrivateMatchPopup.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteReceivedScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/PlayWithFriendsScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomSelectScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/ZelkMatchmakingScreen.h"
#include "Game/Screens/Generic/Game/DisconnectScreen.h"
// The tower menu and its picking screens.
#include "Game/Screens/Generic/Game/AircraftPathScreen.h"
#include "Game/Screens/Generic/Chat/CannedChatScreen.h"
#include "Game/Screens/Generic/Game/ManualTargetScreen.h"
#include "Game/Screens/Tablet/TowerUpgradeScreen_Tablet.h"
// The agents and abilities bar.
#include "Game/Screens/Tablet/AbilitiesSelectionScreen_Tablet.h"
// The card-battle tutorial.
#include "Game/Screens/Generic/Game/Tutorial/CardBattleTutorialOverlay.h"
// The lobby's least-form popups.
// The battle card held over the play area.
#include "Game/Screens/Generic/Game/BattleCardPlacementScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardLockedPopupScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPromotionPopup.h"
#include "Game/Screens/Generic/Menu/BattleCards/NewCardPopup.h"
#include "Game/Screens/Generic/Menu/Leaderboards/BadgeInfoScreen.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardRewardScreen.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardScreen.h"
// The replay browser and the wait for a watched match.
#include "Game/Screens/Generic/Menu/Lumo/ReplaySelectScreen.h"
#include "Game/Screens/Generic/Menu/Lumo/SpectateWaitScreen.h"
#include "Game/Screens/Generic/Game/SpectatorCardLoadoutScreen.h"
#include "Game/Screens/Generic/Game/SpectatorTowerLoadoutScreen.h"
// The player statistics screens and the currency overlay.
#include "Game/Screens/Generic/Menu/PlayerStats/AchievementScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpen_BadgeRewardScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_LiveArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_StagingArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentAdvancedSettingsScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentsMenuScreen.h"
#include "Game/Screens/WideLayout.h"

bool IsWidePhone()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float scale = globals->layoutScale > 0.0f ? globals->layoutScale : 1.0f;
    return static_cast<float>(globals->screenWidth.load()) / scale >= static_cast<float>(globals->wideLayoutWidth);
}

namespace
{
const char* ParadigmWord(eUserInterfaceParadigm paradigm)
{
    switch (paradigm)
    {
    case UIParadigm_Phone:
        return "Phone";
    case UIParadigm_Tablet:
        return "Tablet";
    default:
        return "Undefined";
    }
}

struct SScreenEntry
{
    const char* name;
    ScreenMaker maker;
};

// The wide-phone layout of a screen when the display is wide enough, else its phone layout.
template <typename Wide, typename Narrow> CQuibsBaseScreen* MakeWidePhoneScreen(CGameSystemPointers* pointers)
{
    if (IsWidePhone())
        return new Wide(pointers);
    return new Narrow(pointers);
}

// The screens with a layout per paradigm, in the tablet layout.
const SScreenEntry kTabletLayoutScreens[] = {
    {"GameHudScreen", MakeScreen<CGameHudScreen_Tablet>},
    {"SpectatorHudScreen", MakeScreen<CSpectatorHudScreen_Tablet>},
    {"IncomeBoostScreen", MakeScreen<CIncomeBoostScreen_Tablet>},
    {"TowerSelectionScreen", MakeScreen<CTowerSelectionScreen_Tablet>},
    {"QuibSpawningScreen", MakeScreen<CQuibSpawningScreen_Tablet>},
    // The tower menu: callers ask for "TowerUpgradeMenu"; the screen calls itself "TowerUpgradeScreen".
    {"TowerUpgradeMenu", MakeScreen<CTowerUpgradeScreen_Tablet>},
    // The agents and abilities bar.
    {"AbilitiesSelectionScreen", MakeScreen<CAbilitiesSelectionScreen_Tablet>},
};

// The same in the phone layouts. The wide-phone layouts apply to some of them when the display
// is at least the wide-layout width.
const SScreenEntry kPhoneLayoutScreens[] = {
    {"GameHudScreen", MakeScreen<CGameHudScreen_Phone>},
    {"SpectatorHudScreen", MakeScreen<CSpectatorHudScreen_Phone>},
    {"IncomeBoostScreen", MakeWidePhoneScreen<CIncomeBoostScreen_Widescreen, CIncomeBoostScreen_Phone>},
    {"TowerSelectionScreen", MakeWidePhoneScreen<CTowerSelectionScreen_Widescreen, CTowerSelectionScreen_Phone>},
    {"QuibSpawningScreen", MakeWidePhoneScreen<CQuibSpawningScreen_Widescreen, CQuibSpawningScreen_Phone>},
    {"AbilitiesSelectionScreen",
     MakeWidePhoneScreen<CAbilitiesSelectionScreen_Phone5, CAbilitiesSelectionScreen_Phone>},
    // The phone has one tower menu for both widths.
    {"TowerUpgradeMenu", MakeScreen<CTowerUpgradeScreen_Phone>},
};

// The screens that are the same for every paradigm.
const SScreenEntry kCommonScreens[] = {
    {"TQSplashScreen", MakeScreen<CTQSplashScreen>},
    {"AlertScreen", MakeScreen<CAlertScreen>},
    {"ConfirmationScreen", MakeScreen<CConfirmationScreen>},
    {"InputBlockScreen", MakeScreen<CInputBlockScreen>},
    {"AgeGatePromptPopup", MakeScreen<CAgeGatePromptPopup>},
    {"AlreadyOnlineScreen", MakeScreen<CAlreadyOnlineScreen>},
    {"LinkPromptPopup", MakeScreen<LinkPromptPopup>},
    {"LinkAccountPopup", MakeScreen<CLinkAccountPopup>},
    {"ExistingAccountPopup", MakeScreen<CExistingAccountPopup>},
    {"LoginScreen", MakeScreen<CLoginScreen>},
    {"ReportPlayerScreen", MakeScreen<CReportPlayerScreen>},
    {"BRLoginInputBlockingScreen", MakeScreen<CBRLoginInputBlockingScreen>},
    {"InfoBoxPopUp", MakeScreen<CInfoBoxPopUp>},
    {"RuleSetInfoScreen", MakeScreen<CRuleSetPopup>},
    {"TipsPopup", MakeScreen<CTipsScreen>},
    {"MainMenuScreen", MakeScreen<CMainMenuScreen>},
    {"TitleOverlayScreen", MakeScreen<CTitleOverlayScreen>},
    // Its own name is "LoadingScreen".
    {"TransitionScreen", MakeScreen<CTransitionScreen>},
    {"BlankScreen", MakeScreen<CBlankScreen>},
    {"SettingsScreen", MakeScreen<CSettingsScreen>},
    {"SaveDataScreen", MakeScreen<CSaveDataScreen>},
    {"GameScreen", MakeScreen<CGameScreen>},
    {"EndGameScreen", MakeScreen<CEndGameScreen>},
    {"TowerPlacementScreen", MakeScreen<CTowerPlacementScreen>},
    {"QuibSpawningScreen", MakeScreen<CQuibSpawningScreen>},
    {"SandboxHud", MakeScreen<CSandboxHud>},
    {"TowerTargetScreen", MakeScreen<CTowerTargetScreen>},
    {"InGameTowerSelectionScreen", MakeScreen<CInGameTowerSelectionScreen>},
    {"PowersManagementScreen", MakeScreen<CPowersManagementScreen>},
    {"PowerInfoPopup", MakeScreen<CPowerInfoPopup>},
    {"PowerSelectPopup", MakeScreen<CPowerSelectPopup>},
    {"LobbyScreen", MakeScreen<CLobbyScreen>},
    {"StoreScreen", MakeScreen<CStoreScreen>},
    {"TowersShopScreen", MakeScreen<CTowersShopScreen>},
    {"DecalShopScreen", MakeScreen<CDecalShopScreen>},
    {"BuyOneUseTowerPopup", MakeScreen<CBuyOneUseTowerPopup>},
    {"PowersTowersQuibsMenuScreen", MakeScreen<CPowersTowersQuibsMenuScreen>},
    {"PowerUnlockPopupScreen", MakeScreen<PowerUnlockPopupScreen>},
    {"ConvertXpPopupScreen", MakeScreen<ConvertXpPopupScreen>},
    {"ClubJoinPopup", MakeScreen<CClubJoinPopup>},
    {"MedallionBuyPopup", MakeScreen<CMedallionBuyPopup>},
    {"StarterPackPopup", MakeScreen<CStarterPackPopup>},
    // The rewards, sharing and promotion popups.
    {"BonusXpAdPopupScreen", MakeScreen<BonusXpAdPopupScreen>},
    {"SharePopup", MakeScreen<CSharePopup>},
    {"CrossPromoPopup", MakeScreen<CCrossPromoPopup>},
    {"DailySpinPopup", MakeScreen<DailySpinPopup>},
    // The news and one event's card.
    {"EventsPanelPopup", MakeScreen<CEventsPanelPopup>},
    {"EventInfoPopup", MakeScreen<CEventInfoPopup>},
    // The tutorials, the training screen and the weekly challenge.
    {"TutorialOverlayScreen", MakeScreen<CTutorialOverlayScreen>},
    {"TutorialQuitConfirmationScreen", MakeScreen<CTutorialQuitConfirmationScreen>},
    {"TrainingScreen", MakeScreen<CTrainingScreen>},
    {"ChallengePopUp", MakeScreen<CChallengePopup>},
    // The play-mode screens.
    {"SelectPlayScreen", MakeScreen<CSelectPlayScreen>},
    // The custom club room and its advanced options.
    {"CustomClubScreen", MakeScreen<CCustomClubScreen>},
    {"CustomClubAdvancedRulesScreen", MakeScreen<CustomClubAdvancedRulesScreen>},
    {"RoomSelectScreen", MakeScreen<CRoomSelectScreen>},
    {"ZelkMatchmakingScreen", MakeScreen<CZelkMatchmakingScreen>},
    {"PlayWithFriendsScreen", MakeScreen<CPlayWithFriendsScreen>},
    {"JoinPrivateMatchPopup", MakeScreen<CJoinPrivateMatchPopup>},
    {"PrivateGameInviteReceivedScreen", MakeScreen<CPrivateGameInviteReceivedScreen>},
    {"PrivateGameInviteScreen", MakeScreen<CPrivateGameInviteScreen>},
    // The live match's disconnect popup.
    {"DisconnectScreen", MakeScreen<CDisconnectScreen>},
    // The tower menu's picking screens.
    {"ManualTargetScreen", MakeScreen<CManualTargetScreen>},
    {"AircraftPathScreen", MakeScreen<CAircraftPathScreen>},
    // The card-battle tutorial.
    {"CardBattleTutorialOverlay", MakeScreen<CardBattleTutorialOverlay>},
    // The main menu's account prompt.
    {"SignInPopup", MakeScreen<CSignInPopup>},
    {"CannedChatScreen", MakeScreen<CCannedChatScreen>},
    // The player statistics screens and the currency overlay.
    {"PlayerStatsOverlayScreen", MakeScreen<CPlayerStatsOverlayScreen>},
    {"PlayerStatsScreen", MakeScreen<CPlayerStatsScreen>},
    {"AchievementScreen", MakeScreen<CAchievementScreen>},
    // The deck editor and the card popups.
    {"BattleCardDeckScreen", MakeScreen<CBattleCardDeckScreen>},
    {"CardInformationPopupScreen", MakeScreen<CardInformationPopupScreen>},
    {"CardLockedPopupScreen", MakeScreen<CardLockedPopupScreen>},
    {"CardPromotionPopup", MakeScreen<CardPromotionPopup>},
    {"NewCardPopup", MakeScreen<CNewCardPopup>},
    // The battle card held over the play area.
    {"BattleCardPlacementScreen", MakeScreen<BattleCardPlacementScreen>},
    // The weekly boards, their rewards and the award bands.
    {"LeaderboardScreen", MakeScreen<CLeaderboardScreen>},
    {"LeaderboardRewardScreen", MakeScreen<CLeaderboardRewardScreen>},
    {"BadgeInfoScreen", MakeScreen<CBadgeInfoScreen>},
    // The badge won in an open.
    {"TournamentOpen_BadgeRewardScreen", MakeScreen<TournamentOpen_BadgeRewardScreen>},
    // The seasonal open, its two pages and its hall of fame.
    {"TournamentOpenScreen", MakeScreen<CTournamentOpenScreen>},
    {"TournamentOpenSubScreen_StagingArea", MakeScreen<CTournamentOpenSubScreen_StagingArea>},
    {"TournamentOpenSubScreen_LiveArea", MakeScreen<CTournamentOpenSubScreen_LiveArea>},
    {"TournamentOpenHallOfFameScreen", MakeScreen<CTournamentOpenHallOfFameScreen>},
    // The replay browser and the wait for a watched match.
    {"ReplaySelectScreen", MakeScreen<Replays::CReplaySelectScreen>},
    {"SpectateWaitScreen", MakeScreen<CSpectateWaitScreen>},
    // The watched players' loadouts under the spectator HUD.
    {"SpectatorTowerLoadoutScreen", MakeScreen<CSpectatorTowerLoadoutScreen>},
    {"SpectatorCardLoadoutScreen", MakeScreen<CSpectatorCardLoadoutScreen>},
    // The tournament screen, its pages and its rule popup.
    {"TournamentScreen", MakeScreen<CTournamentScreen>},
    {"TournamentScreen_StagingArea", MakeScreen<CTournamentScreen_StagingArea>},
    {"TournamentScreen_LiveArea", MakeScreen<CTournamentScreen_LiveArea>},
    {"TournamentScreen_BaseSetup", MakeScreen<CTournamentScreen_BaseSetup>},
    {"TournamentRuleInfoPopup", MakeScreen<TournamentRuleInfoPopup>},
    {"TournamentAdvancedSettingsScreen", MakeScreen<TournamentAdvancedSettingsScreen>},
    // The tournament browser.
    {"TournamentSelectScreen", MakeScreen<CTournamentSelectScreen>},
    // The bar that announces a waiting tournament match during another game.
    {"TournamentGamePendingScreen", MakeScreen<CTournamentGamePendingScreen>},
    // The tournaments hub.
    {"TournamentsMenuScreen", MakeScreen<CTournamentsMenuScreen>},
    // The clan hub and its sub-screens.
    {"GiftScreen", MakeScreen<CGiftScreen>},
    {"GuildInfoScreen", MakeScreen<CGuildInfoScreen>},
    {"GuildMembersScreen", MakeScreen<CGuildMembersScreen>},
    {"GuildChatScreen", MakeScreen<CGuildChatScreen>},
    {"GuildCreateScreen", MakeScreen<CGuildCreateScreen>},
    {"GuildSymbolCreatorScreen", MakeScreen<CGuildSymbolCreatorScreen>},
    {"GuildManagementScreen", MakeScreen<CGuildManagementScreen>},
    {"GuildOptionsScreen", MakeScreen<CGuildOptionsScreen>},
    {"GuildWarChestScreen", MakeScreen<CGuildWarChestScreen>},
    {"GuildWarChestRewardScreen", MakeScreen<CGuildWarChestRewardScreen>},
    {"GuildListScreen", MakeScreen<CGuildListScreen>},
    {"GuildTOCScreen", MakeScreen<CGuildTOCScreen>},
    {"GuildLeaderboardsScreen", MakeScreen<CGuildLeaderboardsScreen>},
    {"GuildRemoteMembersScreen", MakeScreen<CGuildRemoteMembersScreen>},
};

// The registry's tables, filled from the lists above on first use; screens of other libraries
// (the map editor) join the common table through RegisterScreen.
struct SScreenTables
{
    std::map<std::string, ScreenMaker, std::less<>> tablet;
    std::map<std::string, ScreenMaker, std::less<>> phone;
    std::map<std::string, ScreenMaker, std::less<>> common;
};

SScreenTables& Tables()
{
    static SScreenTables tables = []
    {
        SScreenTables filled;
        for (const SScreenEntry& entry : kTabletLayoutScreens)
            filled.tablet.emplace(entry.name, entry.maker);
        for (const SScreenEntry& entry : kPhoneLayoutScreens)
            filled.phone.emplace(entry.name, entry.maker);
        for (const SScreenEntry& entry : kCommonScreens)
            filled.common.emplace(entry.name, entry.maker);
        return filled;
    }();
    return tables;
}

// The layout table of the paradigm; null for a paradigm without layout screens.
const std::map<std::string, ScreenMaker, std::less<>>* LayoutTable(eUserInterfaceParadigm paradigm)
{
    if (paradigm == UIParadigm_Tablet)
        return &Tables().tablet;
    if (paradigm == UIParadigm_Phone)
        return &Tables().phone;
    return nullptr;
}

ScreenMaker FindMaker(const std::map<std::string, ScreenMaker, std::less<>>& table, const std::string& name)
{
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}
} // namespace

void RegisterScreen(const std::string& name, ScreenMaker maker)
{
    if (maker == nullptr)
    {
        LOG_ERROR("No maker given for the screen %s", name.c_str());
        return;
    }
    Tables().common[name] = maker;
}

std::vector<std::string> GetRegisteredScreenNames(eUserInterfaceParadigm paradigm)
{
    std::set<std::string> names;
    if (const auto* layouts = LayoutTable(paradigm))
        for (const auto& [name, maker] : *layouts)
            names.insert(name);
    for (const auto& [name, maker] : Tables().common)
        names.insert(name);
    return {names.begin(), names.end()};
}

CQuibsBaseScreen* GetScreenForParadigm(const std::string& name, eUserInterfaceParadigm paradigm,
                                       CGameSystemPointers* pointers)
{
    // The paradigm's word for the error line.
    const char* word = ParadigmWord(paradigm);

    // The layout screens of the paradigm, then the common screens, for any paradigm.
    ScreenMaker maker = nullptr;
    if (const auto* layouts = LayoutTable(paradigm))
        maker = FindMaker(*layouts, name);
    if (maker == nullptr)
        maker = FindMaker(Tables().common, name);

    // Found nowhere.
    if (maker == nullptr)
    {
        LOG_ERROR("No screen by name %s for paradigm %s", name.c_str(), word);
        return nullptr;
    }
    return maker(pointers);
}

namespace
{
// Screens opened by name from outside the screens come from this registry, for the layout of the
// moment they open.
CBaseScreen* MakeRegisteredScreen(const std::string& name, CGameSystemPointers* pointers)
{
    return GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, pointers);
}

// Installed as the program starts, before the first screen opens.
[[maybe_unused]] const bool kOpenerInstalled = (ScreenOpener::Install(MakeRegisteredScreen), true);
} // namespace
