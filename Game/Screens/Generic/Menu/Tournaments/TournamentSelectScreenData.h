#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Objects/Tournaments/TournamentData.h"

// The data of "TournamentSelectScreen", the tournament browser: where it returns to, whether it
// only views (true) or joins (false), and the search it starts with.
struct STournamentSelectScreenData : public IScreenData
{
    std::string returnScreen;
    bool viewOnly = false;
    Tournament::STournamentSearch search;
};
