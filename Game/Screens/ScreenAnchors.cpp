#include "Game/Screens/ScreenAnchors.h"

namespace ScreenAnchors
{
AnchoredPosition Back;
AnchoredPosition Store;
AnchoredPosition News;
AnchoredPosition ChangeLog;
AnchoredPosition Quit;
AnchoredPosition Settings;
AnchoredPosition CloudConnect;
AnchoredPosition CrossPromo;
AnchoredPosition DailySpin;
AnchoredPosition Guilds;
AnchoredPosition Leaderboards;
AnchoredPosition OpenHallOfFame;
AnchoredPosition Email;
AnchoredPosition RazeviChallengeButton;
AnchoredPosition Challenge;
AnchoredPosition AdvancedRules;
AnchoredPosition Home;
AnchoredPosition Quibs;
AnchoredPosition Towers;
AnchoredPosition Invite;
AnchoredPosition StoreHome;
} // namespace ScreenAnchors
