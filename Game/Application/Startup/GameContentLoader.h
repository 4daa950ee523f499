#pragma once

#include <string>

#include "Game/Application/Startup/LoadedObjects.h"

class CGameContext;

// Loads the game's content for the application, one seam of the start a call, in the order
// content loading runs: the run's identity and the engine's switches, the asset archive, the
// engine's services, the pointer bag and what fills it, the start's analytics, drawing, the
// store and adverts, the application's own assets, the first screen, the application's parts,
// the online services, the server settings and the start's reports. Each step tells the
// application as it begins (its hooks). Lives for one content loading. Main thread only.
class CGameContentLoader
{
public:
    // The objects are the application's owners that loading fills.
    CGameContentLoader(const CGameContext& context, const SLoadedObjects& objects);

    // Runs every step; false when the asset archive did not open (reported once by the game).
    bool Run();

private:
    void PrepareRun();
    // The data hash of the archive as shipped, then the archive itself.
    bool OpenAssetArchive();
    void StartEngine();
    void BuildGameBag();
    void StartAnalytics();
    void PrepareDrawing();
    void ConnectStoreAndAds();
    void HoldApplicationAssets();
    // The first screen, and the game's own ways of telling and asking the player over it.
    void OpenFirstScreen();
    void StartApplicationParts();
    void StartOnlineServices();
    void ApplyServerSettings();
    void SendStartReports();

    const CGameContext& m_context;
    SLoadedObjects m_objects;
    // The archive's digest as computed and as stored beside it; the last steps report a mismatch.
    std::string m_sComputedHash;
    std::string m_sExpectedHash;
};
