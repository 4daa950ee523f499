#include "Game/Screens/Screens.h"

#include "Framework/NewFramework/Debug/Logging.h"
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
#include "Game/Screens/Generic/Menu/Lobby/LobbyNoticePopup.h"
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
// The map editor, reached only by its name.
#include "Editor/Screens/EditorScreen.h"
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

// The screens with a layout per paradigm, in the tablet layout.
CQuibsBaseScreen* TabletLayoutScreen(const std::string& name, CGameSystemPointers* pointers)
{
    if (name == "GameHudScreen")
        return new CGameHudScreen_Tablet(pointers);
    if (name == "SpectatorHudScreen")
        return new CSpectatorHudScreen_Tablet(pointers);
    if (name == "IncomeBoostScreen")
        return new CIncomeBoostScreen_Tablet(pointers);
    if (name == "TowerSelectionScreen")
        return new CTowerSelectionScreen_Tablet(pointers);
    if (name == "QuibSpawningScreen")
        return new CQuibSpawningScreen_Tablet(pointers);
    // The tower menu: callers ask for "TowerUpgradeMenu"; the screen calls itself "TowerUpgradeScreen".
    if (name == "TowerUpgradeMenu")
        return new CTowerUpgradeScreen_Tablet(pointers);
    // The agents and abilities bar.
    if (name == "AbilitiesSelectionScreen")
        return new CAbilitiesSelectionScreen_Tablet(pointers);
    return nullptr;
}

// The same in the phone layouts. The wide-phone layouts apply to some of them when the display
// is at least the wide-layout width.
CQuibsBaseScreen* PhoneLayoutScreen(const std::string& name, CGameSystemPointers* pointers)
{
    if (name == "GameHudScreen")
        return new CGameHudScreen_Phone(pointers);
    if (name == "SpectatorHudScreen")
        return new CSpectatorHudScreen_Phone(pointers);
    if (name == "IncomeBoostScreen")
    {
        if (IsWidePhone())
            return new CIncomeBoostScreen_Widescreen(pointers);
        return new CIncomeBoostScreen_Phone(pointers);
    }
    if (name == "TowerSelectionScreen")
    {
        if (IsWidePhone())
            return new CTowerSelectionScreen_Widescreen(pointers);
        return new CTowerSelectionScreen_Phone(pointers);
    }
    if (name == "QuibSpawningScreen")
    {
        if (IsWidePhone())
            return new CQuibSpawningScreen_Widescreen(pointers);
        return new CQuibSpawningScreen_Phone(pointers);
    }
    if (name == "AbilitiesSelectionScreen")
    {
        if (IsWidePhone())
            return new CAbilitiesSelectionScreen_Phone5(pointers);
        return new CAbilitiesSelectionScreen_Phone(pointers);
    }
    // The phone has one tower menu for both widths.
    if (name == "TowerUpgradeMenu")
        return new CTowerUpgradeScreen_Phone(pointers);
    return nullptr;
}

// The screens that are the same for every paradigm.
CQuibsBaseScreen* CommonScreen(const std::string& name, CGameSystemPointers* pointers)
{
    if (name == "TQSplashScreen")
        return new CTQSplashScreen(pointers);
    if (name == "AlertScreen")
        return new CAlertScreen(pointers);
    if (name == "ConfirmationScreen")
        return new CConfirmationScreen(pointers);
    if (name == "InputBlockScreen")
        return new CInputBlockScreen(pointers);
    if (name == "AgeGatePromptPopup")
        return new CAgeGatePromptPopup(pointers);
    if (name == "AlreadyOnlineScreen")
        return new CAlreadyOnlineScreen(pointers);
    if (name == "LinkPromptPopup")
        return new LinkPromptPopup(pointers);
    if (name == "LinkAccountPopup")
        return new CLinkAccountPopup(pointers);
    if (name == "ExistingAccountPopup")
        return new CExistingAccountPopup(pointers);
    if (name == "LoginScreen")
        return new CLoginScreen(pointers);
    if (name == "ReportPlayerScreen")
        return new CReportPlayerScreen(pointers);
    if (name == "BRLoginInputBlockingScreen")
        return new CBRLoginInputBlockingScreen(pointers);
    if (name == "InfoBoxPopUp")
        return new CInfoBoxPopUp(pointers);
    if (name == "RuleSetInfoScreen")
        return new CRuleSetPopup(pointers);
    if (name == "TipsPopup")
        return new CTipsScreen(pointers);
    if (name == "MainMenuScreen")
        return new CMainMenuScreen(pointers);
    if (name == "TitleOverlayScreen")
        return new CTitleOverlayScreen(pointers);
    // Its own name is "LoadingScreen".
    if (name == "TransitionScreen")
        return new CTransitionScreen(pointers);
    if (name == "BlankScreen")
        return new CBlankScreen(pointers);
    if (name == "SettingsScreen")
        return new CSettingsScreen(pointers);
    if (name == "SaveDataScreen")
        return new CSaveDataScreen(pointers);
    if (name == "GameScreen")
        return new CGameScreen(pointers);
    if (name == "EndGameScreen")
        return new CEndGameScreen(pointers);
    if (name == "TowerPlacementScreen")
        return new CTowerPlacementScreen(pointers);
    if (name == "QuibSpawningScreen")
        return new CQuibSpawningScreen(pointers);
    if (name == "SandboxHud")
        return new CSandboxHud(pointers);
    if (name == "TowerTargetScreen")
        return new CTowerTargetScreen(pointers);
    if (name == "InGameTowerSelectionScreen")
        return new CInGameTowerSelectionScreen(pointers);
    if (name == "PowersManagementScreen")
        return new CPowersManagementScreen(pointers);
    if (name == "PowerInfoPopup")
        return new CPowerInfoPopup(pointers);
    if (name == "PowerSelectPopup")
        return new CPowerSelectPopup(pointers);
    if (name == "LobbyScreen")
        return new CLobbyScreen(pointers);
    if (name == "StoreScreen")
        return new CStoreScreen(pointers);
    if (name == "TowersShopScreen")
        return new CTowersShopScreen(pointers);
    if (name == "DecalShopScreen")
        return new CDecalShopScreen(pointers);
    if (name == "BuyOneUseTowerPopup")
        return new CBuyOneUseTowerPopup(pointers);
    if (name == "PowersTowersQuibsMenuScreen")
        return new CPowersTowersQuibsMenuScreen(pointers);
    if (name == "PowerUnlockPopupScreen")
        return new PowerUnlockPopupScreen(pointers);
    if (name == "ConvertXpPopupScreen")
        return new ConvertXpPopupScreen(pointers);
    if (name == "ClubJoinPopup")
        return new CClubJoinPopup(pointers);
    if (name == "MedallionBuyPopup")
        return new CMedallionBuyPopup(pointers);
    if (name == "StarterPackPopup")
        return new CStarterPackPopup(pointers);
    // The rewards, sharing and promotion popups.
    if (name == "BonusXpAdPopupScreen")
        return new BonusXpAdPopupScreen(pointers);
    if (name == "SharePopup")
        return new CSharePopup(pointers);
    if (name == "CrossPromoPopup")
        return new CCrossPromoPopup(pointers);
    // The news and one event's card.
    if (name == "EventsPanelPopup")
        return new CEventsPanelPopup(pointers);
    if (name == "EventInfoPopup")
        return new CEventInfoPopup(pointers);
    // The tutorials, the training screen and the weekly challenge.
    if (name == "TutorialOverlayScreen")
        return new CTutorialOverlayScreen(pointers);
    if (name == "TutorialQuitConfirmationScreen")
        return new CTutorialQuitConfirmationScreen(pointers);
    if (name == "TrainingScreen")
        return new CTrainingScreen(pointers);
    if (name == "ChallengePopUp")
        return new CChallengePopup(pointers);
    // The play-mode screens.
    if (name == "SelectPlayScreen")
        return new CSelectPlayScreen(pointers);
    // The custom club room and its advanced options.
    if (name == "CustomClubScreen")
        return new CCustomClubScreen(pointers);
    if (name == "CustomClubAdvancedRulesScreen")
        return new CustomClubAdvancedRulesScreen(pointers);
    if (name == "RoomSelectScreen")
        return new CRoomSelectScreen(pointers);
    if (name == "ZelkMatchmakingScreen")
        return new CZelkMatchmakingScreen(pointers);
    if (name == "PlayWithFriendsScreen")
        return new CPlayWithFriendsScreen(pointers);
    if (name == "JoinPrivateMatchPopup")
        return new CJoinPrivateMatchPopup(pointers);
    if (name == "PrivateGameInviteReceivedScreen")
        return new CPrivateGameInviteReceivedScreen(pointers);
    if (name == "PrivateGameInviteScreen")
        return new CPrivateGameInviteScreen(pointers);
    // The live match's disconnect popup.
    if (name == "DisconnectScreen")
        return new CDisconnectScreen(pointers);
    // The tower menu's picking screens.
    if (name == "ManualTargetScreen")
        return new CManualTargetScreen(pointers);
    if (name == "AircraftPathScreen")
        return new CAircraftPathScreen(pointers);
    // The card-battle tutorial.
    if (name == "CardBattleTutorialOverlay")
        return new CardBattleTutorialOverlay(pointers);
    // The main menu's account prompt.
    if (name == "SignInPopup")
        return new CSignInPopup(pointers);
    if (name == "CannedChatScreen")
        return new CCannedChatScreen(pointers);
    // The player statistics screens and the currency overlay.
    if (name == "PlayerStatsOverlayScreen")
        return new CPlayerStatsOverlayScreen(pointers);
    if (name == "PlayerStatsScreen")
        return new CPlayerStatsScreen(pointers);
    if (name == "AchievementScreen")
        return new CAchievementScreen(pointers);
    // The map editor.
    if (name == "Editor")
        return new CEditorScreen(pointers);
    // The deck editor and the card popups.
    if (name == "BattleCardDeckScreen")
        return new CBattleCardDeckScreen(pointers);
    if (name == "CardInformationPopupScreen")
        return new CardInformationPopupScreen(pointers);
    if (name == "CardLockedPopupScreen")
        return new CardLockedPopupScreen(pointers);
    if (name == "CardPromotionPopup")
        return new CardPromotionPopup(pointers);
    if (name == "NewCardPopup")
        return new CNewCardPopup(pointers);
    // The lobby's popups whose own screens are not written yet, in their least form.
    if (CLobbyNoticePopup::IsNoticePopupName(name))
        return new CLobbyNoticePopup(pointers, name);
    // The battle card held over the play area.
    if (name == "BattleCardPlacementScreen")
        return new BattleCardPlacementScreen(pointers);
    // The weekly boards, their rewards and the award bands.
    if (name == "LeaderboardScreen")
        return new CLeaderboardScreen(pointers);
    if (name == "LeaderboardRewardScreen")
        return new CLeaderboardRewardScreen(pointers);
    if (name == "BadgeInfoScreen")
        return new CBadgeInfoScreen(pointers);
    // The badge won in an open.
    if (name == "TournamentOpen_BadgeRewardScreen")
        return new TournamentOpen_BadgeRewardScreen(pointers);
    // The seasonal open, its two pages and its hall of fame.
    if (name == "TournamentOpenScreen")
        return new CTournamentOpenScreen(pointers);
    if (name == "TournamentOpenSubScreen_StagingArea")
        return new CTournamentOpenSubScreen_StagingArea(pointers);
    if (name == "TournamentOpenSubScreen_LiveArea")
        return new CTournamentOpenSubScreen_LiveArea(pointers);
    if (name == "TournamentOpenHallOfFameScreen")
        return new CTournamentOpenHallOfFameScreen(pointers);
    // The replay browser and the wait for a watched match.
    if (name == "ReplaySelectScreen")
        return new Replays::CReplaySelectScreen(pointers);
    if (name == "SpectateWaitScreen")
        return new CSpectateWaitScreen(pointers);
    // The watched players' loadouts under the spectator HUD.
    if (name == "SpectatorTowerLoadoutScreen")
        return new CSpectatorTowerLoadoutScreen(pointers);
    if (name == "SpectatorCardLoadoutScreen")
        return new CSpectatorCardLoadoutScreen(pointers);
    // The tournament screen, its pages and its rule popup.
    if (name == "TournamentScreen")
        return new CTournamentScreen(pointers);
    if (name == "TournamentScreen_StagingArea")
        return new CTournamentScreen_StagingArea(pointers);
    if (name == "TournamentScreen_LiveArea")
        return new CTournamentScreen_LiveArea(pointers);
    if (name == "TournamentScreen_BaseSetup")
        return new CTournamentScreen_BaseSetup(pointers);
    if (name == "TournamentRuleInfoPopup")
        return new TournamentRuleInfoPopup(pointers);
    if (name == "TournamentAdvancedSettingsScreen")
        return new TournamentAdvancedSettingsScreen(pointers);
    // The tournament browser.
    if (name == "TournamentSelectScreen")
        return new CTournamentSelectScreen(pointers);
    // The bar that announces a waiting tournament match during another game.
    if (name == "TournamentGamePendingScreen")
        return new CTournamentGamePendingScreen(pointers);
    // The tournaments hub.
    if (name == "TournamentsMenuScreen")
        return new CTournamentsMenuScreen(pointers);
    // The clan hub and its sub-screens.
    if (name == "GuildInfoScreen")
        return new CGuildInfoScreen(pointers);
    if (name == "GuildMembersScreen")
        return new CGuildMembersScreen(pointers);
    if (name == "GuildChatScreen")
        return new CGuildChatScreen(pointers);
    if (name == "GuildCreateScreen")
        return new CGuildCreateScreen(pointers);
    if (name == "GuildSymbolCreatorScreen")
        return new CGuildSymbolCreatorScreen(pointers);
    if (name == "GuildManagementScreen")
        return new CGuildManagementScreen(pointers);
    if (name == "GuildOptionsScreen")
        return new CGuildOptionsScreen(pointers);
    if (name == "GuildWarChestScreen")
        return new CGuildWarChestScreen(pointers);
    if (name == "GuildWarChestRewardScreen")
        return new CGuildWarChestRewardScreen(pointers);
    if (name == "GuildListScreen")
        return new CGuildListScreen(pointers);
    if (name == "GuildTOCScreen")
        return new CGuildTOCScreen(pointers);
    if (name == "GuildLeaderboardsScreen")
        return new CGuildLeaderboardsScreen(pointers);
    if (name == "GuildRemoteMembersScreen")
        return new CGuildRemoteMembersScreen(pointers);
    return nullptr;
}
} // namespace

CQuibsBaseScreen* GetScreenForParadigm(const std::string& name, eUserInterfaceParadigm paradigm,
                                       CGameSystemPointers* pointers)
{
    // The paradigm's word for the error line.
    const char* word = ParadigmWord(paradigm);

    // The layout screens of the paradigm.
    CQuibsBaseScreen* screen = nullptr;
    if (paradigm == UIParadigm_Tablet)
        screen = TabletLayoutScreen(name, pointers);
    else if (paradigm == UIParadigm_Phone)
        screen = PhoneLayoutScreen(name, pointers);

    // The common screens, for any paradigm.
    if (!screen)
        screen = CommonScreen(name, pointers);

    // Found nowhere.
    if (!screen)
        LOG_ERROR("No screen by name %s for paradigm %s", name.c_str(), word);
    return screen;
}
