#include "tests/EndToEnd/MatchSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "BuildInfo.h"

namespace e2e
{
using namespace std::chrono_literals;

namespace
{
// The tower panel's icons are 28 points square.
constexpr float kPanelIconSize = 28.0f;
} // namespace

std::optional<SMatchFacts> ReadMatchFacts(const std::vector<std::string>& lines, size_t from)
{
    SMatchFacts facts;
    bool lobby = false;
    for (size_t i = from; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        const std::string dealt = " with towers ";
        const size_t starting = line.find("Lobby: starting the match on ");
        const size_t with = line.find(dealt);
        if (starting != std::string::npos && with != std::string::npos)
        {
            lobby = true;
            facts.towers.clear();
            std::string list = line.substr(with + dealt.size());
            for (size_t at = 0; at <= list.size();)
            {
                const size_t comma = std::min(list.find(", ", at), list.size());
                const std::string name = list.substr(at, comma - at);
                if (!name.empty() && name != "(none)")
                    facts.towers.push_back(name);
                at = comma + 2;
            }
        }
        const std::string mapped = "GameScreen: map ";
        const size_t map = line.find(mapped);
        const size_t side = line.find(", local side ");
        if (map != std::string::npos && side != std::string::npos && side > map)
        {
            facts.map = line.substr(map + mapped.size(), side - map - mapped.size());
            facts.side = std::atoi(line.c_str() + side + std::strlen(", local side "));
        }
    }
    if (!lobby || facts.map.empty() || facts.side < 0)
        return std::nullopt;
    return facts;
}

// Both fill their loadout and press READY in the lobby's tower selection, and the match starts.
// The buttons are found by their colours in the lower right, where the panel puts them.
bool CMatchSteps::PressReady()
{
    CTwoPlayers& players = m_players;
    const std::optional<std::string> readyFill = m_layout.CellColour("shared_sheet", "button_green");
    if (!readyFill || !ParseColour(*readyFill))
    {
        ADD_FAILURE() << "the lobby's READY art is not in the sheet manifest";
        return false;
    }
    const SRGB colour = *ParseColour(*readyFill);
    const std::optional<std::string> diceFill = m_layout.CellColour("lobby_screen", "small_round_button");
    if (!diceFill || !ParseColour(*diceFill))
    {
        ADD_FAILURE() << "the lobby's RANDOMIZE TOWERS art is not in the sheet manifest";
        return false;
    }
    const SRGB dice = *ParseColour(*diceFill);
    std::map<CPlayerMachine*, Clock::time_point> pressed;
    std::map<CPlayerMachine*, Clock::time_point> randomised;
    std::map<CPlayerMachine*, size_t> ready;
    const bool started = players.BothStep(
        "both READY in the lobby: the match starts", kLongestStep,
        [&](CPlayerMachine& player, std::string& why)
        {
            if (Logged(player, "GameScreen: match started", m_marks[&player], why))
                return true;
            if (Logged(player, "Lobby: starting the match", m_marks[&player], why) ||
                Clock::now() - pressed[&player] < 4s)
                return false;
            const SWindowMapping* mapping = player.Mapping();
            SImage frame;
            if (mapping == nullptr || !player.Display().Capture(frame))
            {
                why = "no window of " + player.Name() + "'s program, or no screenshot";
                return false;
            }
            const std::optional<SPixel> button =
                CentreOfColour(frame, mapping->X(kDesignWidth * 0.7f), mapping->Y(kDesignHeight * 0.8f),
                               mapping->X(kDesignWidth), mapping->Y(kDesignHeight), colour, mapping->Pixels(10.0f));
            if (!button)
            {
                // READY stays grey while the loadout is empty: RANDOMIZE TOWERS,
                // right of the loadout, fills it as a player in a hurry would.
                const std::optional<SPixel> randomise = CentreOfColour(
                    frame, mapping->X(kDesignWidth * 0.85f), mapping->Y(kDesignHeight * 0.7f), mapping->X(kDesignWidth),
                    mapping->Y(kDesignHeight * 0.87f), dice, mapping->Pixels(10.0f));
                if (randomise && Clock::now() - randomised[&player] >= 3s)
                {
                    Click(player.Display().Name(), randomise->x, randomise->y, &why);
                    randomised[&player] = Clock::now();
                }
                why = "no READY button in the lower right of " + player.Name() + "'s screen" +
                      (randomise ? " after RANDOMIZE TOWERS" : ", and no RANDOMIZE TOWERS");
                return false;
            }
            Click(player.Display().Name(), button->x, button->y, &why);
            pressed[&player] = Clock::now();
            ++ready[&player];
            why = player.Name() + " pressed READY";
            return false;
        });
    if (!started)
        return false;
    // The lobby's countdown starts the match without READY too: the presses must have come first.
    EXPECT_GT(ready[&players.ann], 0u) << "ann's READY was never on screen";
    EXPECT_GT(ready[&players.bob], 0u) << "bob's READY was never on screen";
    return true;
}

// A player's first match in a room shows the room's rules over the HUD, and the HUD takes no
// tower until they are closed: each reads them and closes them with Escape, as the popup's
// back key. A player who has seen them gets none, so a match a few seconds old without the
// popup needs nothing.
bool CMatchSteps::CloseTheRules()
{
    CTwoPlayers& players = m_players;
    std::map<CPlayerMachine*, Clock::time_point> pressed;
    const Clock::time_point started = Clock::now();
    return players.BothStep("both read the room's rules and close them", kLongestStep,
                            [&](CPlayerMachine& player, std::string& why)
                            {
                                // Counted from the match's start: the lobby shows the rules in a popup of its own.
                                const std::optional<size_t> start =
                                    player.Log().Find("GameScreen: match started", m_marks[&player]);
                                const size_t shown = start ? CountLogged(player, "(RuleSetPopup)", *start) : 0;
                                if (shown >= 2)
                                    return true;
                                if (shown == 0)
                                {
                                    why = "waiting for the room's rules on " + player.Name() + "'s screen";
                                    return Clock::now() - started >= 5s;
                                }
                                why = "the room's rules still open on " + player.Name() + "'s screen";
                                if (Clock::now() - pressed[&player] >= 2s)
                                {
                                    pressed[&player] = Clock::now();
                                    PressKey(player.Display().Name(), "Escape", &why);
                                }
                                return false;
                            });
}

// The player on the left half builds the cheapest tower the lobby dealt him: dragged from the
// tower panel's row in the bottom-left corner onto spots of his half that its placement mask
// accepts, by the road where it leaves his half. A drag is made again until the tower's art
// stands on its spot (a slow frame may miss one, and the income pays for the later ones).
// Both halves get the same rounds, so a quib that no tower pops leaves both at once: a tie, which
// the programs give to either player but not surely to the builder. He wins only when his towers
// pop the first quib of the first round before it leaves his half. Towers by the road's start
// would have to stand within a second or two of that round; by its exit they have the first
// quib's walk down the whole road, the better part of a minute.
bool CMatchSteps::BuildTowers(CPlayerMachine& player, const SMatchFacts& match, size_t count)
{
    CTwoPlayers& players = m_players;
    std::optional<STowerFacts> cheapest;
    std::string name;
    for (const std::string& tower : match.towers)
    {
        const std::optional<STowerFacts> facts = m_layout.Tower(tower);
        if (facts && (!cheapest || facts->cost < cheapest->cost))
        {
            cheapest = facts;
            name = tower;
        }
    }
    const std::optional<std::string> icon = name.empty() ? std::nullopt : m_layout.TowerIcon(name);
    const std::optional<std::string> iconFill = icon ? m_layout.CellColour("in_game_hud", *icon) : std::nullopt;
    const std::optional<std::string> boardFill =
        cheapest ? m_layout.CellColour(cheapest->sheet, cheapest->cell) : std::nullopt;
    const std::optional<SSize> half = m_layout.MapSize();
    if (!cheapest || !iconFill || !ParseColour(*iconFill) || !boardFill || !ParseColour(*boardFill) || !half)
    {
        ADD_FAILURE() << player.Name() << "'s loadout has no tower the content sources describe";
        return false;
    }
    const std::filesystem::path level =
        std::filesystem::path(KESH5_RESOURCE_DIR) / "Assets" / "JSON" / "LevelDefinitions" / match.map;
    const std::filesystem::path mask = level / (match.map + "_left.mask");
    const std::optional<SPoint> exit = CDesignLayout::RoadExit(level / (match.map + "_left.path"));
    if (!exit)
    {
        ADD_FAILURE() << "the path graph of " << match.map << "'s left half tells no road's end";
        return false;
    }
    // Within two thirds of the weapon's reach of the road, which every dealt tower covers.
    const std::vector<SPoint> spots =
        CDesignLayout::TowerSpots(mask, kDesignWidth / 2.0f - half->w, cheapest->radius + 1.0f, 40.0f, *exit, count);
    if (spots.size() < count)
    {
        ADD_FAILURE() << "the mask " << mask << " offers " << spots.size() << " spots for " << name;
        return false;
    }
    const SRGB iconColour = *ParseColour(*iconFill);
    const SRGB boardColour = *ParseColour(*boardFill);
    // How often a screen's name was logged since a line: a screen logs it as it shows and as
    // it hides.
    const auto screenLines = [&player](const std::string& screen, size_t from)
    {
        size_t count = 0;
        const std::vector<std::string>& lines = player.Log().Lines();
        for (size_t i = from; i < lines.size(); ++i)
            count += lines[i].find("(" + screen + ")") != std::string::npos ? 1 : 0;
        return count;
    };
    for (size_t i = 0; i < spots.size(); ++i)
    {
        // The last gesture: when it was made, where the log stood, and the screen whose closing
        // line tells that the program has answered it (the placement screen a drag opens, the
        // upgrade menu a click on free ground puts away).
        Clock::time_point acted{};
        size_t actedAt = 0;
        std::string answeredBy;
        const bool built = players.Step(
            player.Name() + ": " + name + " " + std::to_string(i + 1) + " built", kLongestStep,
            [&](std::string& why)
            {
                // A match already over needs no more towers: on a loaded machine the side
                // without towers can run out of lives before the later ones are paid for; who
                // won is checked after.
                if (player.Log().Find("GameScreen: match won", m_marks[&player]) ||
                    player.Log().Find("GameScreen: match lost", m_marks[&player]))
                    return true;
                const SWindowMapping* mapping = player.Mapping();
                SImage frame;
                if (mapping == nullptr || !player.Display().Capture(frame))
                {
                    why = "no window of " + player.Name() + "'s program, or no screenshot";
                    return false;
                }
                const SPoint spot = spots[i];
                // A square inside the tower's round art.
                const float inside = cheapest->radius * 0.8f;
                const double share = ShareNear(frame, mapping->X(spot.x - inside), mapping->Y(spot.y - inside),
                                               mapping->X(spot.x + inside), mapping->Y(spot.y + inside), {boardColour});
                // Only a drag puts it there: the ground may share the art's colour. The
                // key colour is the tower's platform, seen around its figure: a tenth of
                // the square or so.
                if (answeredBy == "TowerPlacementScreen" && share > 0.05)
                    return true;
                why = "the tower's art covers " + std::to_string(share) + " of its spot";
                // The next gesture waits until the program has answered the last one: its
                // screen opened and closed again. A gesture the program never saw (its screen
                // never opened) is made again after a while.
                if (!answeredBy.empty())
                {
                    const size_t seen = screenLines(answeredBy, actedAt);
                    const bool answered = seen >= 2 || (answeredBy == "TowerUpgradeScreen" && seen >= 1);
                    if (!answered && (seen > 0 || Clock::now() - acted < 10s))
                    {
                        why += "; waiting for the " + answeredBy + " to answer";
                        return false;
                    }
                }
                // The icon that shows most of its key colour: another tower's picture may show
                // some of it.
                const std::optional<SPixel> from =
                    CentreOfColourBand(frame, mapping->X(0.0f), mapping->Y(kDesignHeight - 90.0f),
                                       mapping->X(kDesignWidth / 2.0f - 60.0f), mapping->Y(kDesignHeight), iconColour,
                                       mapping->X(kPanelIconSize) - mapping->X(0.0f), mapping->Pixels(10.0f));
                actedAt = player.Log().Lines().size();
                acted = Clock::now();
                if (!from)
                {
                    // The last tower built stays chosen, its menu over the panel: a click on the
                    // free ground of the next spot puts it away, as a player would.
                    why = "no " + name + " on the tower panel in the bottom left of " + player.Name() + "'s screen";
                    player.ClickDesign(spot, &why);
                    answeredBy = "TowerUpgradeScreen";
                    return false;
                }
                Drag(player.Display().Name(), from->x, from->y, mapping->X(spot.x), mapping->Y(spot.y), &why);
                answeredBy = "TowerPlacementScreen";
                return false;
            });
        if (!built)
            return false;
    }
    return true;
}

bool CMatchSteps::PlayToTheEnd(SMatchPlay& play, size_t towers)
{
    CTwoPlayers& players = m_players;
    // Each program tells its map, its side and the towers its lobby dealt; the player on the left
    // half builds, the other does not.
    for (CPlayerMachine* player : {&players.ann, &players.bob})
    {
        const std::optional<SMatchFacts> told = ReadMatchFacts(player->Log().Lines(), m_marks[player]);
        if (!told)
        {
            ADD_FAILURE() << player->Name() << " did not log its match's map, side and towers";
            return false;
        }
        EXPECT_EQ(told->towers.size(), 3u) << player->Name() << "'s lobby dealt no full loadout";
        play.facts[player] = *told;
    }
    if (play.facts[&players.ann].map != play.facts[&players.bob].map)
    {
        ADD_FAILURE() << "the two programs play different maps";
        return false;
    }
    if (play.facts[&players.ann].side == play.facts[&players.bob].side)
    {
        ADD_FAILURE() << "the two programs play the same side";
        return false;
    }
    play.builder = play.facts[&players.ann].side == 0 ? &players.ann : &players.bob;
    play.idler = play.builder == &players.ann ? &players.bob : &players.ann;
    if (!CloseTheRules() || !BuildTowers(*play.builder, play.facts[play.builder], towers))
        return false;

    // The first quibs through the side without towers end the match, and both programs must agree
    // that the builder won.
    if (!players.BothStep("the match ends on both", kLongestStep,
                          [&](CPlayerMachine& player, std::string& why)
                          {
                              size_t at = 0;
                              if (Logged(player, "GameScreen: match won", m_marks[&player], why, &at) ||
                                  Logged(player, "GameScreen: match lost", m_marks[&player], why, &at))
                              {
                                  play.result[&player] = player.Log().Lines()[at];
                                  return true;
                              }
                              return false;
                          }))
        return false;
    const bool annWon = play.result[&players.ann].find("match won (OpponentOutOfLives)") != std::string::npos;
    const bool bobWon = play.result[&players.bob].find("match won (OpponentOutOfLives)") != std::string::npos;
    const bool annLost = play.result[&players.ann].find("match lost (OutOfLives)") != std::string::npos;
    const bool bobLost = play.result[&players.bob].find("match lost (OutOfLives)") != std::string::npos;
    EXPECT_TRUE((annWon && bobLost) || (bobWon && annLost))
        << "the two programs do not agree on the winner:\n  ann: " << play.result[&players.ann]
        << "\n  bob: " << play.result[&players.bob];
    EXPECT_TRUE(play.builder == &players.ann ? annWon : bobWon)
        << play.builder->Name() << " built towers and did not win: " << play.result[play.builder];
    EXPECT_TRUE(players.BothStep("the end-of-match screen on both", kLongestStep,
                                 [&](CPlayerMachine& player, std::string& why)
                                 { return Logged(player, "(EndGameScreen)", m_marks[&player], why); }));
    return true;
}
bool CMatchSteps::LeaveTheEndScreens(const std::string& line)
{
    const std::optional<std::string> homeFill = m_layout.CellColour("in_game_pop_ups", "ingame_button_home");
    if (!homeFill || !ParseColour(*homeFill))
    {
        ADD_FAILURE() << "the end-of-match screen's HOME art is not in the sheet manifest";
        return false;
    }
    // The button stands 169 points left of the middle, 40 above the bottom; its label fills
    // its right half, so the left half is pressed.
    const SPoint home{kDesignWidth / 2.0f - 169.0f - 32.0f, kDesignHeight - 40.0f};
    for (CPlayerMachine* player : {&m_players.ann, &m_players.bob})
    {
        const size_t before = player->Log().Lines().size();
        if (!m_roads.ClickWhenShown(*player, player->Name() + ": HOME leaves the end-of-match screen", home,
                                    *ParseColour(*homeFill), line, before))
            return false;
    }
    return true;
}
} // namespace e2e
