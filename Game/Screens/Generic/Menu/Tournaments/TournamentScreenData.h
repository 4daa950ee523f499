#pragma once

#include <memory>
#include <string>
#include <utility>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Objects/Tournaments/TournamentData.h"

namespace TournamentSeason
{
class CTournamentOpenManager;
}

// The data of "TournamentScreen": the tournament to show (an empty id opens the create wizard)
// and where to go back to.
struct STournamentScreenData : public IScreenData
{
    explicit STournamentScreenData(std::shared_ptr<TournamentSeason::CTournamentOpenManager> manager)
        : openManager(std::move(manager))
    {
    }

    Tournament::STournamentPublicData publicData;
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> openManager;
    float pollInterval = 20.0f; // seconds between reads of a tournament the service does not track
    std::string returnScreen;
    bool fromLumo = false;
    float backButtonDelay = -1.0f; // above 0: the back button comes in this many seconds after opening
};

// Handed to a menu screen that needs no record: it is not empty and carries nothing.
struct SNoRecordScreenData : public IScreenData
{
};
