#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"

#include "Framework/NewFramework/Loc/Loc.h"

namespace Tournament
{
std::string ScreenText(const CLoc* loc, uint32_t number)
{
    return loc != nullptr ? loc->GetText(number) : std::string();
}
} // namespace Tournament
