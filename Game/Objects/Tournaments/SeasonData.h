#pragma once

#include <string>

namespace TournamentSeason
{
// One season of the open tournaments. None is read from the server settings yet, so a season is
// not valid and has no theme.
class CSeasonData
{
public:
    bool IsValid() const { return m_bValid; }
    // The name of the season's theme texture.
    const std::string& GetThemeTexture() const { return m_sThemeTexture; }

    bool m_bValid = false;
    std::string m_sThemeTexture;
};
} // namespace TournamentSeason
