#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"

// A log output that appends every line to a vector the test owns.
class CLogLineSink : public ILoggingComponent
{
public:
    explicit CLogLineSink(std::vector<std::string>* lines) : m_lines(lines) {}
    void Load() override {}
    void Unload() override {}
    void Print(const char* line) override { m_lines->push_back(line); }

private:
    std::vector<std::string>* m_lines;
};

// Collects the log lines printed while it lives.
class CCaptureLog
{
public:
    CCaptureLog() : m_output(new CLogLineSink(&lines)) { CLogging::GetSingletonPtr()->AddComponent(m_output); }
    ~CCaptureLog()
    {
        CLogging::GetSingletonPtr()->RemoveComponent(m_output);
        delete m_output;
    }
    CCaptureLog(const CCaptureLog&) = delete;
    CCaptureLog& operator=(const CCaptureLog&) = delete;

    // Whether one line ends with the text.
    bool HasLineEndingWith(const std::string& text) const
    {
        for (const std::string& line : lines)
        {
            if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
                return true;
        }
        return false;
    }

    // Whether one line holds the text anywhere.
    bool HasLineContaining(const std::string& text) const
    {
        for (const std::string& line : lines)
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    CLogLineSink* m_output;
};
