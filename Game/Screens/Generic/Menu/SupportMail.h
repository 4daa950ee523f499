#pragma once

#include <cstddef>
#include <string>

// What the "email support" button mails us: the player's recent log, with the secrets a log line
// may carry (session tokens, keys, passwords, signatures, tickets) taken out, and capped so that
// the mail link stays small enough for a mail program to accept.
namespace SupportMail
{
constexpr size_t kMaxLogBytes = 16 * 1024;

// The address players write to; configuration of the build.
std::string Address();
std::string Subject();
// One log line with every secret value replaced by "[removed]".
std::string ScrubLine(const std::string& line);
// The mail body: the fixed opening, then the log lines (newest first, as given, one a line),
// each scrubbed, kept whole up to maxLogBytes of log; a note says when older lines were left out.
std::string BuildBody(const std::string& logNewestFirst, size_t maxLogBytes = kMaxLogBytes);
} // namespace SupportMail
