#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"

#include <map>

#include "Framework/NewFramework/Loc/Loc.h"

namespace Tournament
{
namespace
{
const std::map<uint32_t, const char*>& EnglishTexts()
{
    static const std::map<uint32_t, const char*> texts = {
        {221, "Incompatible Tournament"},
        {222, "This tournament was made with a different version of the game."},
        {223, "Tournament Out Of Date"},
        {224, "This tournament was made with an older version of the game."},
        {225, "Update Required"},
        {226, "Update your game to join this tournament."},
        {229, "Tournament Full"},
        {230, "The tournament filled up before you could join."},
        {231, "Tournament Started"},
        {232, "The tournament started without you."},
        {239, "Tournament Cancelled"},
        {240, "This tournament has been cancelled."},
        {243, "Leave Tournament?"},
        {244, "Are you sure you want to leave this tournament?"},
        {245, "Quit Tournament?"},
        {246, "Quitting now counts as a tournament loss. Are you sure?"},
        {247, "Leave Open Stage?"},
        {248, "Leaving this stage leaves the open. Are you sure?"},
        {249, "Forfeit Open Stage?"},
        {250, "Forfeiting now counts as a tournament loss. Are you sure?"},
        {251, "Make Public?"},
        {252, "Anyone can join a public tournament. It starts %s after it is made public."},
        {263, "No Towers Available"},
        {264, "You own no tower that this tournament allows."},
    };
    return texts;
}
} // namespace

std::string ScreenText(const CLoc* loc, uint32_t number)
{
    std::string text = loc != nullptr ? loc->GetText(number) : std::string();
    if (!text.empty())
        return text;
    const auto found = EnglishTexts().find(number);
    return found != EnglishTexts().end() ? std::string(found->second) : std::string();
}
} // namespace Tournament
