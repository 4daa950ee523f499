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

// Creates the game's application object with the build's version, identifier and platform word,
// fixes the view's scales and fills the display globals.
CApp* CreateApp(NSGLView* view);

// Registers the application with the delegate, then runs pre-render set-up, rendering start-up
// and content loading; with a Steam interface it enters it among the private-game interfaces
// and joins the lobby a launch argument names. False when the game could not start (the player
// has been told why).
bool InitApp(AppDelegate& appDelegate, CApp* app, NSGLView* view, const std::vector<std::string>& arguments);
