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

std::optional<SWeeklyAwardInfo> CWeeklyAwardsDataList::GetInfo(const std::string& badgeID) const
{
    for (const JSONValue& band : m_Bands)
    {
        if (!band.is_object())
            continue;
        const auto badge = band.find("badge");
        if (badge == band.end() || !badge->is_string() || badge->get_ref<const std::string&>() != badgeID)
            continue;
        SWeeklyAwardInfo info;
        info.badge = badgeID;
        if (const auto found = band.find("medallions"); found != band.end() && found->is_number_unsigned())
            info.medallions = found->get<uint64_t>();
        if (const auto found = band.find("tokens"); found != band.end() && found->is_number_unsigned())
            info.tokens = found->get<uint64_t>();
        if (const auto found = band.find("banding"); found != band.end() && found->is_number_integer())
            info.banding = found->get<int64_t>();
        return info;
    }
    return std::nullopt;
}
