#pragma once

class CMainMenuContext;
class CInitialProfileLoadEvent;
class CRequestSaveEvent;
class LoginCompleted;
class ProfileUploadCompleted;

// The main menu's side of the player's account: the cloud button's login, the profile's save and
// upload after a login (behind the upload waiter, retried up to the settings' maximum), the
// "startSession" report, the sign-in prompt and its reward, the achievements sign-in, and the
// backup notice once the data is up. The run's flags live on the menu (other screens read them).
// Main thread only.
class CMainMenuSignIn
{
public:
    explicit CMainMenuSignIn(CMainMenuContext& context) : m_Context(context) {}

    // --- Commands ---
    // The cloud button: "NOT CONNECTED!" without a network, the player's statistics when signed
    // in, else the login.
    void CloudConnect();
    // "startSession", once per run.
    void SendStartSessionEvent();
    // "BACKING UP DATA", with the support address.
    void ShowBackupNotification();
    // Once the menu has slid in: the achievements sign-in, once a run, while signed out of it.
    void AuthenticateAchievementsOnce();
    // The achievements' progress tested again.
    void SetupWidget();

    // --- Per frame ---
    // In the idle menu: the sign-in prompt while signed out (once the battle score reaches 100),
    // and its 250-medallion reward once the player has seen it and signed in.
    void ProcessZelkLoginPrompt();
    // Once per run, after the first successful upload: the game marks the player online.
    void ProcessFirstUpload();
    // The due backup notice, on the idle menu with no popup open or waiting.
    void ProcessBackupNotification();

    // --- Events ---
    // Saves the profile and uploads it at once.
    void HandleEvent(CRequestSaveEvent* event, bool& handled);
    // A failed upload under the upload waiter is retried up to the settings' maximum, then the
    // player chooses between retrying and the local profile.
    void HandleEvent(ProfileUploadCompleted* event, bool& handled);
    // A login that opened the session uploads the profile, behind the upload waiter when the
    // settings ask for one.
    void HandleEvent(LoginCompleted* event, bool& handled);
    // The first profile load of the run: "startSession", the profile's sound switches, a save.
    void HandleEvent(CInitialProfileLoadEvent* event, bool& handled);

private:
    CMainMenuContext& m_Context;
};
