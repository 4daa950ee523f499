#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"

namespace Replays
{
// What the replay browser opens with: where to return, what to list and, from a watch request,
// the match to open instead of browsing.
class CReplaySelectScreenData : public IScreenData
{
public:
    CReplaySelectScreenData(std::string returnScreen, IScreenData* returnData, int32_t category, int32_t filter)
        : sReturnScreen(std::move(returnScreen)), pReturnData(returnData), iCategory(category), iFilter(filter)
    {
    }

    std::string sReturnScreen; // empty: the main menu
    IScreenData* pReturnData = nullptr;
    int32_t iCategory = 1;
    int32_t iFilter = 1;
    std::string sHiddenSearchID;
    std::string sFakeSearchText;
    std::string sSearchText;
    bool bSortByLikes = true;
    std::string sWatchSource;
    std::string sMatchID;
};
} // namespace Replays
