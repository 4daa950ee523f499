#pragma once
// The steps of a live match that both windowed players take, from the lobby to its end: both fill
// their loadout and press READY, read and close the room's rules, the player on the left half
// builds towers near the road and the other does not, and both programs agree that the builder
// won. Quick matches and tournament matches share them.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/EndToEnd/DesignLayout.h"
#include "tests/EndToEnd/PlayerMachine.h"

namespace e2e
{
// What a program tells of its match in its log: the map, its side, the towers its lobby dealt.
struct SMatchFacts
{
    std::string map;
    int side = -1;
    std::vector<std::string> towers;
};

std::optional<SMatchFacts> ReadMatchFacts(const std::vector<std::string>& lines, size_t from);

// How a match went: what each program told of it, who built, and each one's line of the end.
struct SMatchPlay
{
    std::map<CPlayerMachine*, SMatchFacts> facts;
    CPlayerMachine* builder = nullptr;
    CPlayerMachine* idler = nullptr;
    std::map<CPlayerMachine*, std::string> result;
};

class CMatchSteps
{
public:
    // `marks`: where each player's log stood before the road into the match; the steps read the
    // log from there.
    CMatchSteps(const CDesignLayout& layout, CTwoPlayers& players, CPlayerRoads& roads,
                std::map<CPlayerMachine*, size_t>& marks)
        : m_layout(layout), m_players(players), m_roads(roads), m_marks(marks)
    {
    }

    // Both fill their loadout and press READY in the lobby's tower selection, and the match starts.
    bool PressReady();
    // From the match's start to the end-of-match screens: the builder builds `towers` towers, and
    // both programs must agree that he won.
    bool PlayToTheEnd(SMatchPlay& play, size_t towers);
    // Both press HOME on the end-of-match screen, in its bottom left, until the line is logged.
    bool LeaveTheEndScreens(const std::string& line);

private:
    bool CloseTheRules();
    bool BuildTowers(CPlayerMachine& player, const SMatchFacts& match, size_t count);

    const CDesignLayout& m_layout;
    CTwoPlayers& m_players;
    CPlayerRoads& m_roads;
    std::map<CPlayerMachine*, size_t>& m_marks;
};
} // namespace e2e
