#pragma once

#include <string>
#include <unordered_map>

class CMainMenuContext;
class CPlayerProfileV1;
class C_AdHandler;

// The main menu's named actions: its buttons, the answers of the popups it opens and the presses
// other screens simulate, each found by name in one table. Main thread only.
class CMainMenuButtons
{
public:
    explicit CMainMenuButtons(CMainMenuContext& context) : m_Context(context) {}

    // Runs the action of the name; false when the menu has none of that name.
    bool Handle(const std::string& name, const std::string& argument);

    using Handler = void (CMainMenuButtons::*)(const std::string& name, const std::string& argument);

private:
    // The table of name -> handler; several names may share a handler, which reads the name.
    static const std::unordered_map<std::string, Handler>& Table();
    CPlayerProfileV1* Profile() const;
    C_AdHandler* Ads() const;

    // The main buttons and the areas they leave for.
    void PlayOrAskForTutorial(const std::string& name, const std::string& argument);
    void OpenTournaments(const std::string& name, const std::string& argument);
    void PlayTournamentTutorial(const std::string& name, const std::string& argument);
    void SkipTournamentTutorial(const std::string& name, const std::string& argument);
    void LeaveForArea(const std::string& name, const std::string& argument);
    void MarkSettings(const std::string& name, const std::string& argument);
    void OpenPowersTowersQuibs(const std::string& name, const std::string& argument);
    void LeaveForGameMode(const std::string& name, const std::string& argument);
    void LeaveForRoom(const std::string& name, const std::string& argument);
    // The bar and side buttons.
    void ConnectCloud(const std::string& name, const std::string& argument);
    void AskToQuit(const std::string& name, const std::string& argument);
    void Quit(const std::string& name, const std::string& argument);
    void OpenWebLink(const std::string& name, const std::string& argument);
    void OpenAchievementService(const std::string& name, const std::string& argument);
    void OpenEveryplay(const std::string& name, const std::string& argument);
    void OpenCrossPromo(const std::string& name, const std::string& argument);
    void OpenChallenge(const std::string& name, const std::string& argument);
    void OpenEventsPanel(const std::string& name, const std::string& argument);
    void OpenAchievements(const std::string& name, const std::string& argument);
    void OpenDailySpin(const std::string& name, const std::string& argument);
    void OpenGuilds(const std::string& name, const std::string& argument);
    void OpenReplays(const std::string& name, const std::string& argument);
    void OpenHallOfFame(const std::string& name, const std::string& argument);
    void SignIn(const std::string& name, const std::string& argument);
    void OpenChangeLog(const std::string& name, const std::string& argument);
    void MailSupport(const std::string& name, const std::string& argument);
    void OpenCardSpotlight(const std::string& name, const std::string& argument);
    // Popup answers.
    void AllowNotifications(const std::string& name, const std::string& argument);
    void RefuseNotifications(const std::string& name, const std::string& argument);
    void OpenUpdatePage(const std::string& name, const std::string& argument);
    void RetryUpload(const std::string& name, const std::string& argument);
    void KeepLocalProfile(const std::string& name, const std::string& argument);
    void PlayTournamentMatch(const std::string& name, const std::string& argument);
    void LeaveActiveTournament(const std::string& name, const std::string& argument);
    void OpenStoreOnTag(const std::string& name, const std::string& argument);
    void Ignore(const std::string& name, const std::string& argument);
    // Adverts.
    void ShowInterstitial(const std::string& name, const std::string& argument);
    void WatchRewardedVideo(const std::string& name, const std::string& argument);
    void DeclineRewardedVideo(const std::string& name, const std::string& argument);
    void AcceptFreeEntryVideo(const std::string& name, const std::string& argument);

    CMainMenuContext& m_Context;
};
