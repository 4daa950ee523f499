#include "Game/Factories/WeeklyAwardsDataList.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

CWeeklyAwardsDataList::CWeeklyAwardsDataList() = default;

CWeeklyAwardsDataList::~CWeeklyAwardsDataList() = default;

SWeeklyAwardInfo CWeeklyAwardsDataList::ReadBand(const JSONValue& band, uint32_t index)
{
    // A key of the wrong kind counts as absent. Parsed text gives non-negative integers the unsigned
    // kind; bands built in code may hold them signed.
    const auto readU32 = [&band](const char* key, uint64_t fallback)
    {
        const auto found = band.find(key);
        if (found == band.end() || !found->is_number_integer() ||
            (!found->is_number_unsigned() && found->get<int64_t>() < 0) ||
            found->get<uint64_t>() > std::numeric_limits<uint32_t>::max())
            return fallback;
        return found->get<uint64_t>();
    };
    SWeeklyAwardInfo info;
    info.bandIndex = index;
    info.medallions = readU32("medallions", 0);
    info.tokens = readU32("tokens", 0);
    if (const auto found = band.find("badge"); found != band.end() && found->is_string())
        info.badge = found->get<std::string>();
    const uint64_t last = readU32("banding", std::numeric_limits<uint64_t>::max());
    info.maxRank = last == std::numeric_limits<uint64_t>::max() ? -1 : static_cast<int64_t>(last);
    info.banding = info.maxRank;
    return info;
}

bool CWeeklyAwardsDataList::RebuildCache(const JSONArray& bands, bool force)
{
    const std::string text = JSONValue(bands).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!force && text == m_sBandsText)
        return false;
    m_sBandsText = text;
    m_Bands = bands;
    m_Infos.clear();
    for (const JSONValue& band : bands)
    {
        if (!band.is_object())
        {
            LOG_ERROR("Game/Factories/WeeklyAwardsDataList: an award band is not an object: skipped");
            continue;
        }
        m_Infos.push_back(ReadBand(band, static_cast<uint32_t>(m_Infos.size())));
    }
    // Each band starts one past the previous band's last rank.
    int64_t previous = -1;
    for (SWeeklyAwardInfo& info : m_Infos)
    {
        info.minRank = previous + 1;
        previous = info.maxRank;
    }
    return true;
}

bool CWeeklyAwardsDataList::LoadFromAwardString(const std::string& text)
{
    if (text.empty())
        return false;
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_array())
    {
        LOG_ERROR("Game/Factories/WeeklyAwardsDataList: an award string is not a JSON array");
        return false;
    }
    return RebuildCache(parsed.get<JSONArray>(), true);
}

const SWeeklyAwardInfo* CWeeklyAwardsDataList::GetInfoAt(size_t index) const
{
    return index < m_Infos.size() ? &m_Infos[index] : nullptr;
}

int32_t CWeeklyAwardsDataList::GetBandForRank(int64_t rank) const
{
    if (rank < 0)
        return -1;
    for (const SWeeklyAwardInfo& info : m_Infos)
    {
        if (info.maxRank >= rank)
            return static_cast<int32_t>(info.bandIndex);
    }
    return -1;
}

bool CWeeklyAwardsDataList::HasBandingWithRank(int64_t rank) const
{
    for (const SWeeklyAwardInfo& info : m_Infos)
    {
        if (info.maxRank == rank)
            return true;
    }
    return false;
}

std::optional<SWeeklyAwardInfo> CWeeklyAwardsDataList::GetInfo(const std::string& badgeID) const
{
    if (badgeID.empty())
        return std::nullopt;
    for (const SWeeklyAwardInfo& info : m_Infos)
    {
        if (info.badge == badgeID)
            return info;
    }
    return std::nullopt;
}
