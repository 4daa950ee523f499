#pragma once

#include <memory>
#include <string>

class CBaseScreen;
class CEventManager;
class CFlashingButton;
class CGameSystemPointers;
class CMainMenuScreen;
class CTransitionHelper;
class IScreenData;

// What the two tournament containers (the bracket screen and the open's screen) do alike: their
// sliding back and forward buttons, and the road back to the screen they were opened from.
namespace TournamentContainer
{
// At once: placed home, shown and enabled when hidden (or forced). Else the show group runs when
// the button is hidden and the group idle, or when forced.
void ShowSlidingButton(CFlashingButton* button, CTransitionHelper& transitions, int showGroup, bool instant,
                       bool force);
// At once: hidden and disabled when shown (or forced). Else the hide group runs when the button is
// shown and the group idle, or when forced.
void HideSlidingButton(CFlashingButton* button, CTransitionHelper& transitions, int hideGroup, bool instant,
                       bool force);

// The data that takes a container back to the tournament browser: the last search, and the
// view-only browse when it was reached from the replays.
IScreenData* NewSelectScreenData(bool fromReplays);
// A closing container forgets the replay it was opened for, unless it returns to the replays.
void ForgetReplayUnlessReturningTo(const std::string& returnScreen);
// Leaving towards a screen other than the main menu: a screen of that name anywhere in the tree
// that shows itself again takes over; else it is made for the current layout and loaded under the
// menu screen with the data (the browser gets the last search, the hub the no-record marker).
void OpenReturnScreen(CBaseScreen* from, CBaseScreen* menuScreen, CMainMenuScreen* menu, const std::string& name,
                      std::unique_ptr<IScreenData>& data, CGameSystemPointers* pointers);
// The currency overlays and the earn buttons step aside while a container is open.
void HideMenuOverlays(CEventManager* events);
// The currency overlays that the containers hide while they are open.
void RestoreMenuOverlays(CEventManager* events);
// Ends the matchmaking road: its match finished and the network queues cleared.
void EndMatchmakingRoad(CEventManager* events, CGameSystemPointers* pointers);
} // namespace TournamentContainer
