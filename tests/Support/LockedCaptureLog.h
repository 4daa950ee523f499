#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"

// Collects the log lines printed while it lives, for tests whose other threads still log while
// the test reads: every access takes the capture's own lock.
class CLockedCaptureLog
{
public:
    CLockedCaptureLog() : m_output(new CSink(this)) { CLogging::GetSingletonPtr()->AddComponent(m_output); }
    ~CLockedCaptureLog()
    {
        CLogging::GetSingletonPtr()->RemoveComponent(m_output);
        delete m_output;
    }
    CLockedCaptureLog(const CLockedCaptureLog&) = delete;
    CLockedCaptureLog& operator=(const CLockedCaptureLog&) = delete;

    bool HasLineContaining(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::string& line : m_lines)
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // How many lines hold the text.
    int CountLinesContaining(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int count = 0;
        for (const std::string& line : m_lines)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    class CSink : public ILoggingComponent
    {
    public:
        explicit CSink(CLockedCaptureLog* owner) : m_owner(owner) {}
        void Load() override {}
        void Unload() override {}
        void Print(const char* line) override
        {
            std::lock_guard<std::mutex> lock(m_owner->m_mutex);
            m_owner->m_lines.push_back(line);
        }

    private:
        CLockedCaptureLog* m_owner;
    };

    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    CSink* m_output;
};
