#include "platform/Linux/AppEntry.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "platform/Linux/AppDelegate.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "Editor/Screens/EditorScreen.h"
#include "Game/Kesh5Game.h"
#include "platform/Linux/NSGLView.h"

int ParseShortVersion(const std::string& shortVersion)
{
    static const int kWeights[3] = {10000, 100, 1};
    int number = 0;
    size_t start = 0;
    for (int part = 0; part < 3 && start <= shortVersion.size(); ++part)
    {
        size_t end = shortVersion.find('.', start);
        if (end == std::string::npos)
            end = shortVersion.size();
        int value = 0;
        for (size_t i = start; i < end && std::isdigit(static_cast<unsigned char>(shortVersion[i])) && value < 100000;
             ++i)
            value = value * 10 + (shortVersion[i] - '0');
        number += value * kWeights[part];
        start = end + 1;
    }
    return number;
}

size_t HandleLaunchLinks(AppDelegate& appDelegate, const std::vector<std::string>& arguments)
{
    size_t handed = 0;
    for (const std::string& argument : arguments)
    {
        if (argument.find("://") == std::string::npos)
            continue;
        appDelegate.HandleGetURLEvent(argument);
        ++handed;
    }
    return handed;
}

bool FindConnectLobby(const std::vector<std::string>& arguments, int64_t& lobbyId)
{
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
    {
        if (arguments[i] != "+connect_lobby")
            continue;
        const std::string& text = arguments[i + 1];
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || end == text.c_str() || errno == ERANGE)
        {
            LOG_WARNING("Ignoring the lobby to join at start-up: %s", text.c_str());
            return false;
        }
        lobbyId = value;
        return true;
    }
    return false;
}

bool FindEditorLaunch(const std::vector<std::string>& arguments, SEditorLaunch& launch)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (arguments[i] != "+editor")
            continue;
        // The words after it that are not themselves launch options.
        auto word = [&](size_t at) -> std::string
        { return at < arguments.size() && arguments[at].rfind('+', 0) != 0 ? arguments[at] : std::string(); };
        launch.mapName = word(i + 1);
        launch.side = launch.mapName.empty() ? std::string() : word(i + 2);
        return true;
    }
    return false;
}

bool OpenEditorIfAsked(CApp* app, const std::vector<std::string>& arguments)
{
    SEditorLaunch launch;
    if (!FindEditorLaunch(arguments, launch))
        return false;
    auto* game = dynamic_cast<CKesh5Game*>(app);
    if (game == nullptr)
        return false;
    auto data = std::make_unique<SEditorScreenData>();
    if (!launch.mapName.empty())
        data->mapName = launch.mapName;
    if (!launch.side.empty() && !CEditorMapSide::ParseSide(launch.side, data->side))
        LOG_WARNING("The map editor opens the left side: \"%s\" is not a side", launch.side.c_str());
    game->SetFirstScreen("Editor", std::move(data));
    return true;
}

CApp* CreateApp(NSGLView* view)
{
    // The build's name and version.
    const int versionNumber = ParseShortVersion(KESH5_VERSION_STRING);
    const CVersion version(versionNumber);

    // The identifier, and the line that says who starts.
    const std::string bundleId = KESH5_GAME_ID;
    LOG_WARNING("%s (%s), Version %s(%d)", KESH5_DISPLAY_NAME, bundleId.c_str(), version.ConstructStrVersion().c_str(),
                versionNumber);

    // The game's application object, and the screens of the libraries besides the game's.
    auto* app = new CKesh5Game();
    CEditorScreen::Register();
    app->m_iVersion = versionNumber;
    app->m_sBundleId = bundleId;
    app->m_sPlatformName = "osx";

    // The view's design resolution and scales.
    view->widestAspect = 16.0f / 9.0f;
    view->targetRes = CVec2(512.0f, 384.0f);
    view->contentScale = 2.0f;
    view->inputScale = 2.0f;
    view->inputOffset = CVec2(0.0f, 0.0f);

    // Provisional sizes until the first frame sets the design resolution.
    const IOpenGLView::SGeometry geometry = view->GetGeometry();
    CGlobalVariables* globals = CGlobalVariables::Instance();
    globals->screenWidth = static_cast<int32_t>(static_cast<float>(geometry.trueWidth) / view->contentScale);
    globals->screenHeight = static_cast<int32_t>(static_cast<float>(geometry.trueHeight) / view->contentScale);
    globals->fullWidth = globals->screenWidth.load();
    globals->fullHeight = globals->screenHeight.load();

    // The tablet's texture class and layouts.
    globals->deviceScale = DeviceScale_Tablet;
    globals->uiParadigm = UIParadigm_Tablet;
    return app;
}

bool InitApp(AppDelegate& appDelegate, CApp* app, NSGLView* view, const std::vector<std::string>& arguments)
{
    // The delegate forwards events from here on.
    appDelegate.Register(app, view);

    // The engine's order.
    app->PreRenderInit();
    if (!app->LoadRendering(view->GetRenderView()))
        return false;
    // A failure is told to the player once the application's threads have stopped (see main).
    if (!app->LoadContent())
        return false;

    // Steam among the private-game interfaces, and the lobby to join.
    auto* steam = dynamic_cast<CSteamInterface*>(app->m_pAchievementInterface);
    if (!steam)
        return true;
    if (app->m_pPrivateGameManager)
        (*app->m_pPrivateGameManager)[PRIVATE_GAME_STEAM] = steam;
    int64_t lobbyId = 0;
    if (FindConnectLobby(arguments, lobbyId))
        steam->JoinLobbyAtStartup(lobbyId);
    return true;
}
