#include "Game/Objects/Profile/Ladder/LadderSettings.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace NLadder
{
namespace
{
bool LadderReadInteger(const nlohmann::json& object, const char* key, int64_t& out)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer())
        return false;
    if (found->is_number_unsigned() && found->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return false;
    out = found->get<int64_t>();
    return true;
}
} // namespace

bool SSettings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    if (!object.is_object())
        return false;
    // A new block is news to its observers even when the two values stay.
    bool changed = block.Keep(object);
    int64_t multiplier = iScoreMultiplier;
    if (LadderReadInteger(object, "ScoreMultiplier", multiplier))
    {
        if (multiplier <= 0)
            LOG_ERROR("Game/Objects/Profile/Ladder/LadderSettings: ReadFromSKU: \"ScoreMultiplier\" %lld is refused; "
                      "%lld is kept",
                      static_cast<long long>(multiplier), static_cast<long long>(iScoreMultiplier));
        else
        {
            changed = changed || multiplier != iScoreMultiplier;
            iScoreMultiplier = multiplier;
        }
    }
    int64_t minimum = iScoreMinimum;
    if (LadderReadInteger(object, "ScoreMinimum", minimum))
    {
        changed = changed || minimum != iScoreMinimum;
        iScoreMinimum = minimum;
    }
    bSettingsInitialised = true;
    return changed;
}

bool SSettings::ProcessEvents(CGameSystemPointers* pointers)
{
    // 1. The seasons are known by the server's clock only.
    if (!BRManager::IsServerTimeAvailable())
    {
        LOG_WARNING("Ladder: NO SERVER TIME FOUND");
        return false;
    }
    const int64_t serverNow = BRManager::GetTimeMS();
    const uint64_t now = serverNow > 0 ? static_cast<uint64_t>(serverNow) : 0;
    // 2. Every ladder-season event, whatever its window.
    const CSpecialEvents* events = CSpecialEvents::Get();
    const CSpecialEvents::EventList list =
        events ? events->FindSpecialEvents(CVornixSpecialEvents::LADDER_SEASON) : CSpecialEvents::EventList();
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    CWeeklyAwardsDataList* awards = pointers ? pointers->m_pWeeklyAwards[NLeaderboard::EType::LADDER_RATING] : nullptr;

    // 3. One season per event; the first active one is the season, for the profile as for
    // GetActiveSeason.
    std::vector<SSeasonData> seasons;
    bool activeSeen = false;
    for (const CSpecialEvents::SpecialEvent* event : list)
    {
        // The event kind has read its metadata: the bands come as the award string it kept.
        const auto* ladder = dynamic_cast<const CVornixSpecialEvents::LadderSeasonEvent*>(event);
        if (!ladder)
            continue;
        SSeasonData season;
        season.sName = ladder->SeasonName;
        season.sEventID = event->id;
        season.sID = ladder->SeasonId;
        season.uStartTime = event->start;
        season.uEndTime = event->end;
        season.sBanding = ladder->Banding;
        seasons.push_back(season);
        const bool active = season.uStartTime <= now && now < season.uEndTime && season.uStartTime < season.uEndTime;
        if (!active || activeSeen)
            continue;
        // 3.1. Its award bands.
        if (awards && !awards->LoadFromAwardString(season.sBanding))
        {
            BR_ASSERT(false, "Failed to load rewards from event - bad event data?");
            continue;
        }
        activeSeen = true;
        // 3.2. The profile follows it.
        if (!profile)
            continue;
        bool changed = false;
        if (season.sID != profile->CurrentSeason.sID && !season.sID.empty())
        {
            profile->SetCurrentLadderSeason(season, false);
            changed = true;
        }
        else if (season.sEventID != profile->CurrentSeason.sEventID)
        {
            profile->UpdateCurrentLadderSeason(season, false);
            changed = true;
        }
        if (changed)
        {
            profile->SetUploadMethod(eUpload_Buffered);
            // A profile not loaded yet takes the season when it is processed again after loading.
            if (pointers->m_pFileIO && profile->IsValid())
                profile->Save(pointers->m_pFileIO, nullptr);
        }
    }
    // 4. The last season ended and the next has not begun: the ended one awaits its reward.
    if (!activeSeen && !list.empty() && profile && !profile->CurrentSeason.sID.empty())
    {
        profile->SetCurrentLadderSeason(SSeasonData(), false);
        profile->SetUploadMethod(eUpload_Buffered);
        if (pointers->m_pFileIO && profile->IsValid())
            profile->Save(pointers->m_pFileIO, nullptr);
    }
    // 5. Whether the seasons changed.
    const bool changed = seasons != Seasons;
    Seasons = std::move(seasons);
    return changed;
}

const SSeasonData* GetActiveSeason(uint64_t now)
{
    for (const SSeasonData& season : SSettings::Seasons)
    {
        if (season.uStartTime <= now && now < season.uEndTime)
            return &season;
    }
    return nullptr;
}

const SSeasonData* GetActiveSeason()
{
    if (!BRManager::IsServerTimeAvailable())
    {
        LOG_WARNING("Ladder: NO SERVER TIME FOUND");
        return nullptr;
    }
    const int64_t now = BRManager::GetTimeMS();
    return GetActiveSeason(now > 0 ? static_cast<uint64_t>(now) : 0);
}

const SSeasonData* GetPreviousSeason(uint64_t now)
{
    const SSeasonData* best = nullptr;
    for (const SSeasonData& season : SSettings::Seasons)
    {
        if (season.uStartTime < now && season.uEndTime < now && season.uEndTime != 0 &&
            (!best || season.uEndTime > best->uEndTime))
            best = &season;
    }
    return best;
}
} // namespace NLadder
