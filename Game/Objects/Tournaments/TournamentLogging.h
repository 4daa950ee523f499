#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Objects/Tournaments/TournamentData.h"

// The tournament log line: "[Tournament <id> - <round>, <match>, <map>, <side>]: " and the
// caller's text, as a warning. Any thread.
namespace TournamentLogging
{
// The subject of a line.
struct SContext
{
    Tournament::STournamentData tournament;
    std::string player;
    Tournament::SBracketPosition position;
};

// The one buffer a line is built in.
inline constexpr size_t kLogBufferSize = 20480;

// Guards the buffer.
extern std::mutex logMutex;

// The subject's id and position are arguments of the line, never part of its format; a line
// that does not fit the buffer is cut. The formatted line, for tests.
std::string Log(const SContext& subject, const char* format, ...) __attribute__((format(printf, 2, 3)));
} // namespace TournamentLogging
