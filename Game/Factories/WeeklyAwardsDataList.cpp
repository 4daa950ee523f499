#include "Game/Factories/WeeklyAwardsDataList.h"

#include <nlohmann/json.hpp>

CWeeklyAwardsDataList::~CWeeklyAwardsDataList() = default;

bool CWeeklyAwardsDataList::RebuildCache(const JSONArray& bands, bool force)
{
    const std::string text = JSONValue(bands).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!force && text == m_sBandsText)
        return false;
    m_sBandsText = text;
    m_Bands = bands;
    return true;
}
