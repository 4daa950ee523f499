#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/Match/MatchHarness.h"

// Where a networked client of a scripted match meets the other one: a relay on this machine and
// the match it seats both players in.
struct SMatchRelay
{
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    std::string matchId = "scripted-match";
};

// Plays the script's local side as one of the two clients of a live match through the relay: the
// local side's reports leave on a match queue as the game's do, the other client's arrive through
// the translator at the other side's network controller. Both clients keep in step: before each
// fixed step a client sends a step marker after its reports and waits (with a deadline) for the
// other client's marker of the same step, so each applies the other's reports before the same
// step. The digest lines ("<step> <hex>") are taken after each such exchange, every
// digestEvery steps and once more when the match is over. False, with the reason, when the relay
// cannot be reached, the other client falls silent or its match ends at another step.
bool PlayNetworkedMatch(const SMatchScript& script, const SMatchRelay& relay, std::vector<std::string>& digests,
                        std::string& error);
