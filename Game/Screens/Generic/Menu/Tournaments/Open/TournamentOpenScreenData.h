#pragma once

#include <memory>
#include <string>
#include <utility>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Objects/Profile/PlayerStats.h"

namespace TournamentSeason
{
class CTournamentOpenManager;
}

// The data of "TournamentOpenScreen": the open's manager and where the screen returns to; with a
// back delay above 0 the back button comes in only after that many seconds.
struct STournamentOpenScreenData : public IScreenData
{
    STournamentOpenScreenData(std::shared_ptr<TournamentSeason::CTournamentOpenManager> manager, std::string back)
        : openManager(std::move(manager)), returnScreen(std::move(back))
    {
    }

    std::shared_ptr<TournamentSeason::CTournamentOpenManager> openManager;
    std::string returnScreen;
    float refreshSeconds = 20.0f;
    bool fromReplays = false;
    float backDelay = -1.0f;
};

// The data of "TournamentOpen_BadgeRewardScreen": the badge won and its localised description.
struct TournamentOpen_BadgeRewardScreenData : public IScreenData
{
    NBadges::SBadgeWinData badge;
    std::string description;
};
