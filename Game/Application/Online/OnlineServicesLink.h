#pragma once

class CAchievementScoreDelegate;
class CGameContext;

// The game's link to the online service layer: the engine's platform services handed to it, the
// online services, cloud files, the social network, Steam and the session started in content
// loading's order, one step a call; and all of it taken back when the game goes, while the
// session itself outlives the game. Main thread only.
class COnlineServicesLink
{
public:
    // The delegate is the application, which Steam tells of its achievements and scores.
    COnlineServicesLink(const CGameContext& context, CAchievementScoreDelegate& achievementDelegate);

    // --- Start, in this order ---
    // The service layer's HTTP, file, texture and input services.
    void HandPlatformServices();
    // The online services, signing their requests and answering logins through the bag.
    void StartOnlineServices();
    // Cloud files, then the premium items' catalogue.
    void StartCloudFiles();
    void StartSocialNetwork();
    // Steam's login, and the application as its delegate.
    void StartSteam();
    // The social network among the private-game interfaces.
    void ListPrivateGameInterfaces();
    // The session's adaptors, then it opens when a services address is configured.
    void OpenSession();

    // --- End ---
    // The session's adaptors and the services handed to the layer go (only after a start that
    // built the game), Steam shuts down and forgets the application as its delegate.
    void Disconnect();

private:
    const CGameContext& m_context;
    CAchievementScoreDelegate& m_achievementDelegate;
};
