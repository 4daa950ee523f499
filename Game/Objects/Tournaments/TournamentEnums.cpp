#include "Game/Objects/Tournaments/TournamentEnums.h"

#include <cstddef>
#include <cstring>
#include <span>

namespace Tournament
{
namespace
{
// One function for every table (not a template per table size): the optimiser folded the
// identical template copies and then judged one table by another's size.
std::string NameOf(std::span<const char* const> names, int32_t value, int32_t count)
{
    if (value < 0 || value >= count || static_cast<size_t>(value) >= names.size())
        return "INVALID";
    return names[static_cast<size_t>(value)];
}

// Exact and case-sensitive; the first equal name wins, none gives 0.
int32_t ValueOf(std::span<const char* const> names, const std::string& name, int32_t count)
{
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < names.size(); ++i)
    {
        if (name == names[static_cast<size_t>(i)])
            return i;
    }
    return 0;
}
} // namespace

const std::array<const char*, 6> ETournamentState::Strings = {
    "WaitingForStartTime", "Pending", "Active", "Complete", "Done", ""};

std::string ETournamentState::Serialise(int32_t value)
{
    return NameOf(Strings, value, 5);
}

ETournamentState::Enum ETournamentState::Parse(const std::string& name)
{
    return static_cast<Enum>(ValueOf(Strings, name, 5));
}

const std::array<const char*, 6> EResult::Strings = {"TR_TBD", "TR_WIN", "TR_LOSS", "TR_FORFEIT", "TR_BYE", "TR_SKIP"};
const std::array<const char*, 6> EResult::PrettyStrings = {"TBD", "Win", "Loss", "Forfeit", "Bye", "Skip"};

std::string EResult::Serialise(int32_t value)
{
    return NameOf(Strings, value, 6);
}

std::string EResult::Pretty(int32_t value)
{
    return NameOf(PrettyStrings, value, 6);
}

EResult::Enum EResult::Parse(const std::string& name)
{
    return static_cast<Enum>(ValueOf(Strings, name, 6));
}

const std::array<const char*, 4> EMatchupState::Strings = {"TMS_Pending", "TMS_Matching", "TMS_InGame", "TMS_Complete"};

std::string EMatchupState::Serialise(int32_t value)
{
    return NameOf(Strings, value, 4);
}

EMatchupState::Enum EMatchupState::Parse(const std::string& name)
{
    return static_cast<Enum>(ValueOf(Strings, name, 4));
}

const std::array<const char*, 7> sTourSearchFilter = {"NULL", "Any", "Assault", "Defense", "Cards", "Club", "COUNT"};
} // namespace Tournament
