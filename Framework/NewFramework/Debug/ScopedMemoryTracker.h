#pragma once

#include <cstdint>
#include <string>

// A named probe of the process's memory over a scope. It reads the memory when it is made and
// again when it ends, and reports nothing.
class CScopedMemoryTracker
{
public:
    explicit CScopedMemoryTracker(const char* name);
    ~CScopedMemoryTracker();
    CScopedMemoryTracker(const CScopedMemoryTracker&) = delete;
    CScopedMemoryTracker& operator=(const CScopedMemoryTracker&) = delete;

    const std::string& GetName() const { return m_sName; }
    int64_t GetStartBytes() const { return m_iStartBytes; }

private:
    std::string m_sName;
    int64_t m_iStartBytes = 0; // the process's memory when the probe was made
};
