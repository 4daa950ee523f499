#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/Events/Event.h"
#include "Game/Objects/Tournaments/SeasonData.h"

class CGameSystemPointers;

namespace TournamentSeason
{
// Sent when the schedule has been rebuilt.
class CSeasonsDataUpdatedEvent : public IEvent
{
};

// The seasons of the open tournaments, rebuilt from the "keshb_brseason" special events each
// time the server settings are applied. Main thread only.
class CTournamentSeasonData
{
public:
    explicit CTournamentSeasonData(CGameSystemPointers* pointers);
    virtual ~CTournamentSeasonData();
    CTournamentSeasonData(const CTournamentSeasonData&) = delete;
    CTournamentSeasonData& operator=(const CTournamentSeasonData&) = delete;

    // Rebuilds the schedule from the special events; a season that does not read is dropped
    // whole and logged. Sends CSeasonsDataUpdatedEvent, always.
    void UpdateFromSKU();
    // Builds one season from its event's id, window and metadata; throws the JSON reader's
    // exception for an array element that is not an object.
    static CSeasonData ReadSeason(const std::string& id, uint64_t start, uint64_t end, const nlohmann::json& metadata);

    // The open running at the server time now, or "".
    std::string GetCurrentOpenId() const;
    std::string GetCurrentOpenId(uint64_t now) const;
    // The first season or open with the id; a default record when there is none.
    CSeasonData GetSeasonData(const std::string& seasonId) const;
    COpenData GetOpenData(const std::string& openId) const;
    // Every season's sheet, in season order.
    std::vector<std::string> GetThemeTextures() const;
    // The season whose window holds the server time now; a default season when none does.
    CSeasonData GetCurrentSeason() const;
    const std::vector<CSeasonData>& GetSeasons() const { return m_Seasons; }

    CGameSystemPointers* m_pGamePointers = nullptr;

private:
    std::vector<CSeasonData> m_Seasons;
};
} // namespace TournamentSeason
