#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"

// Keeps the last 1000 log lines in memory, for the log the player can mail to us.
// No lock of its own: Print runs under the logging lock, the rest on the main thread.
class CLogBuffer : public ILoggingComponent
{
public:
    static constexpr int kCapacity = 1000;

    CLogBuffer();

    void Load() override {}
    void Unload() override {}
    void Print(const char* line) override;
    void AddLog(const std::string& line);

    // Append the stored lines, newest first; each answers the length of `out` afterwards.
    int GetLogsReverse(std::string& out) const; // each line followed by '\n'
    int GetLogs(std::string& out) const;        // each line preceded by '\n'

private:
    template <typename Visit> void VisitNewestFirst(Visit visit) const;

    std::vector<std::string> m_lines;
    int32_t m_writeIndex = 0;
    bool m_wrapped = false;
};
