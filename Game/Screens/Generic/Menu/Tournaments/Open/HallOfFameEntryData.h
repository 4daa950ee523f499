#pragma once

#include <string>
#include <vector>

// One finished open of the hall of fame file: its season and open, winner and runner-up.
class CHallOfFameEntryData
{
public:
    // Season, theme, season name, open, open name, winner id and winner name are all given.
    bool IsValid() const;

    // Every valid entry of the file's "entries" array, in file order; a file that does not parse,
    // or whose "entries" is missing or not an array, gives none. Entries that are not objects, or
    // miss a required field, are skipped.
    static std::vector<CHallOfFameEntryData> Parse(const std::string& text);
    // The file's path under the public-file base of the cluster: the live cluster's id, or the
    // other clusters'; an id that is not plain letters and digits is refused for its default.
    static std::string FilePath(int cluster);

    std::string seasonId;
    std::string seasonThemeName;
    std::string seasonDisplayName;
    std::string seasonThemeRGB = "10,65,140";
    std::string openId;
    std::string openDisplayName;
    std::string winnerId;
    std::string winnerName;
    std::string runnerUpId;
    std::string runnerUpName;
};
