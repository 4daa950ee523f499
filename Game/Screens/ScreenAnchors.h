#pragma once

#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"

// Where the menus anchor their edge buttons; a menu sets them as it builds its buttons
// and re-anchors the buttons there when the screen is resized.
namespace ScreenAnchors
{
extern AnchoredPosition Back;
extern AnchoredPosition Store;
extern AnchoredPosition News;
extern AnchoredPosition ChangeLog;
extern AnchoredPosition Quit;
extern AnchoredPosition Settings;
extern AnchoredPosition CloudConnect;
extern AnchoredPosition CrossPromo;
extern AnchoredPosition DailySpin;
extern AnchoredPosition Guilds;
extern AnchoredPosition Leaderboards;
extern AnchoredPosition OpenHallOfFame;
extern AnchoredPosition Email;
extern AnchoredPosition RazeviChallengeButton;
extern AnchoredPosition Challenge;
extern AnchoredPosition AdvancedRules;
extern AnchoredPosition Home; // the news popup and the shops, each set as it opens
extern AnchoredPosition Quibs;
extern AnchoredPosition Towers;
extern AnchoredPosition Invite; // the friend challenge screen's friend-service buttons
// The store's home button, measured from the window's corner (the shops measure Home from the centre).
extern AnchoredPosition StoreHome;
} // namespace ScreenAnchors
