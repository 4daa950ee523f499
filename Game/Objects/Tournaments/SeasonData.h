#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Types/RGBA.h"

namespace TournamentSeason
{
// One stage of an open: qualifier groups, semi-finals or the final.
struct CStageData
{
    uint64_t startTime = 0;
    uint32_t maxPlayerCount = 0;

    bool operator==(const CStageData&) const = default;
};

// One entry price band: it applies strictly between its start and its end.
struct CStagedEntry
{
    uint64_t startTime = 0;
    uint64_t endTime = 0;
    uint32_t percent = 0;
    uint64_t cost = 0; // open tokens

    bool operator==(const CStagedEntry&) const = default;
};

// One prize tier; bandTournament * 10 + bandRound is also the rank of an open badge.
struct COpenPrizeTier
{
    std::string name;
    int32_t bandTournament = -1;
    int32_t bandRound = -1;
    std::vector<std::string> prizeNames; // names in the open prize list

    bool operator==(const COpenPrizeTier&) const = default;
};

// One open of a season.
struct COpenData
{
    std::string seasonId;
    std::string id;
    uint64_t startTime = 0;
    uint64_t endTime = 0;
    std::vector<CStagedEntry> stagedEntries; // by start time
    uint32_t index = 0;                      // position in its season, from 0
    std::vector<CStageData> stages;
    std::vector<COpenPrizeTier> prizeTiers;

    bool operator==(const COpenData&) const = default;
};

// One season of the open tournaments: its theme, window and opens.
class CSeasonData
{
public:
    explicit CSeasonData(std::string seasonId = std::string());

    // The season's sprite sheet and the folder of its layouts.
    std::string GetThemeTexture() const;
    std::string GetThemeAssetsPath() const;
    // An id, an end after the start, and opens that each have an id, a season and a stage.
    bool IsValid() const;

    bool operator==(const CSeasonData&) const = default;

    std::string id;
    std::string themeName;
    std::string displayName;
    uint32_t hudImageIndex = 16;
    CRGBA listColour0{255, 255, 255, 255};
    CRGBA listColour1{0, 0, 0, 255};
    CRGBA listDisabledColour{128, 128, 128, 255};
    CRGBA bestOfLineColour{255, 255, 255, 255};
    CRGBA bestOfShadowColour{255, 255, 255, 255};
    CRGBA bracketsLineColour{255, 255, 255, 255};
    CRGBA bracketsWinnerLineColour{255, 255, 255, 255};
    CRGBA bracketsLocalWinnerLineColour{255, 255, 255, 255};
    std::string bracketsNineSlicePrefix = "small_recess_blue";
    uint64_t startTime = 0;
    uint64_t endTime = 0;
    std::vector<COpenData> opens;
};
} // namespace TournamentSeason
