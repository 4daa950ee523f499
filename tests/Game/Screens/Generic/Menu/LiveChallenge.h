#pragma once
// A live challenge event among the special events, as the services publish one, and the main
// menu's button for it.
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

inline void LoadALiveChallenge(CMainMenuScreen& menu)
{
    const int64_t now = BRManager::GetTimeMS();
    CSpecialEvents::Get()->LoadSpecialEventList(nlohmann::json::array({{{"type", "keshb_razevichallenge"},
                                                                        {"start", now - 1000},
                                                                        {"end", now + 90061000},
                                                                        {"id", "road"},
                                                                        {"rewards", nlohmann::json::array()},
                                                                        {"metadata", nlohmann::json::object()}}}));
    menu.UpdateChallengeButton();
}
