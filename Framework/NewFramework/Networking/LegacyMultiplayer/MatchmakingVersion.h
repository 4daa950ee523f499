#pragma once

#include <string>

// The short text by which compatible clients know each other in matchmaking.
namespace LegacyNet
{
unsigned int MatchmakingVersionMajor();
unsigned int MatchmakingVersionMinor();
std::string GetMatchmakingVersionString();
// Whether another client's version can play with this one.
bool ValidMatchmakingVersion(unsigned int major, unsigned int minor);
} // namespace LegacyNet
