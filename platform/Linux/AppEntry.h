#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AppDelegate;
class CApp;
class NSGLView;

// The program's start: the game's application object for the view, and its start in the
// engine's order.

// The version number 10000·a + 100·b + c of a short version "a.b.c": each part read as a decimal
// number (its leading digits, 0 when there are none), missing parts 0, parts after the third ignored.
int ParseShortVersion(const std::string& shortVersion);

// The lobby that the first "+connect_lobby" followed by another argument names (a signed 64-bit
// decimal number); false when there is none.
bool FindConnectLobby(const std::vector<std::string>& arguments, int64_t& lobbyId);

// Hands every argument that looks like a link ("scheme://...") to the delegate, in order, as a
// desktop opens a link with the program by passing it on the command line. How many it handed on.
size_t HandleLaunchLinks(AppDelegate& appDelegate, const std::vector<std::string>& arguments);

// What the launch arguments ask of the map editor: "+editor", optionally followed by a map name
// and then "left" or "right". False when there is no "+editor".
struct SEditorLaunch
{
    std::string mapName; // empty: the editor's default map
    std::string side;    // empty: the left side
};
bool FindEditorLaunch(const std::vector<std::string>& arguments, SEditorLaunch& launch);

// The developer's way into the map editor, which no menu opens: with "+editor" among the launch
// arguments the game opens the screen registered as "Editor" first, in place of the splash (the
// editor opens the splash when it is closed). Call it before the game starts. False when it was
// not asked for or the application is not the game.
bool OpenEditorIfAsked(CApp* app, const std::vector<std::string>& arguments);

// Creates the game's application object with the build's version, identifier and platform word,
// fixes the view's scales and fills the display globals.
CApp* CreateApp(NSGLView* view);

// Registers the application with the delegate, then runs pre-render set-up, rendering start-up
// and content loading; with a Steam interface it enters it among the private-game interfaces
// and joins the lobby a launch argument names. False when the game could not start (the player
// has been told why).
bool InitApp(AppDelegate& appDelegate, CApp* app, NSGLView* view, const std::vector<std::string>& arguments);
