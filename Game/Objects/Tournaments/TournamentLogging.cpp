#include "Game/Objects/Tournaments/TournamentLogging.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "Framework/NewFramework/Debug/Logging.h"

namespace TournamentLogging
{
std::mutex logMutex;

namespace
{
char g_buffer[kLogBufferSize];
} // namespace

std::string Log(const SContext& subject, const char* format, ...)
{
    if (format == nullptr)
        return std::string();
    std::lock_guard<std::mutex> lock(logMutex);
    // The prefix takes the id as an argument: an id holding "%" is printed as it is.
    const int prefix =
        std::snprintf(g_buffer, sizeof(g_buffer), "[Tournament %s - %d, %d, %d, %d]: ", subject.tournament.id.c_str(),
                      subject.position.round, subject.position.match, subject.position.map, subject.position.side);
    const size_t used = prefix < 0 ? 0 : std::min(static_cast<size_t>(prefix), sizeof(g_buffer) - 1);
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_buffer + used, sizeof(g_buffer) - used, format, args);
    va_end(args);
    const std::string line(g_buffer);
    LOG_WARNING("%s", line.c_str());
    return line;
}
} // namespace TournamentLogging
