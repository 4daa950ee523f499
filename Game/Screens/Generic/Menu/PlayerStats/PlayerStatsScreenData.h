#pragma once

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Objects/Profile/PlayerStats.h"

// What every opener of the player statistics popup ("PlayerStatsScreen") hands it: the player to
// show and which optional parts to show. The opener allocates it and hands it to the popup with
// the load; the popup copies it at the start of Init and frees it, so the opener never does.
struct SPlayerStatsScreenData : public IScreenData
{
    SPlayerStats sStats{""};        // the placeholder player "Player" until filled
    bool bOwnProfile = false;       // the local player's own: the popup follows the local profile
    bool bShowBackup = false;       // the cloud backup button
    bool bShowSwitchUser = false;   // the switch-user button
    bool bShowAchievements = false; // the achievements button
    bool bShowWinsLosses = true;    // the wins and losses block
    bool bShowReplays = false;      // the player's replays block
};
