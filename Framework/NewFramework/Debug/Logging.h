#pragma once

#include <cstdarg>
#include <mutex>
#include <typeinfo>
#include <vector>

// One output of the log: receives each complete line, without a trailing line feed.
class ILoggingComponent
{
public:
    virtual ~ILoggingComponent() = default;
    virtual void Load() = 0;
    virtual void Unload() = 0;
    virtual void Print(const char* line) = 0;
};

// The engine's log: errors carry their source position, warnings a time stamp.
// Any thread may print; outputs are added and removed on the main thread at start-up.
class CLogging
{
public:
    static CLogging* GetSingletonPtr();
    // Deletes the singleton and its outputs; tests call it so they start from an empty log.
    static void DestroySingleton();

    // Takes ownership; calls the output's Load() first.
    void AddComponent(ILoggingComponent* component);
    // Removes every entry equal to the pointer; the caller keeps (and deletes) the output.
    void RemoveComponent(ILoggingComponent* component);
    // The first output whose dynamic type is exactly `type` (not a base-class match).
    ILoggingComponent* GetComponentByTypeID(const std::type_info& type) const;

    void PrintError(const char* file, const char* function, int line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    void VPrintError(const char* file, const char* function, int line, const char* format, va_list args)
        __attribute__((format(printf, 5, 0)));
    void PrintWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void VPrintWarning(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    // Passes text unchanged to every output, without formatting or locking.
    void SendToComponents(const char* text);

    // Index where the file name begins: one past the last '/', or 0.
    static int StripPath(const char* path);

    ~CLogging();

private:
    CLogging() = default;

    static CLogging* m_pInstance;

    std::vector<ILoggingComponent*> m_components;
    std::mutex m_mutex; // guards the line buffers and the calls to the outputs
};

#define LOG_ERROR(...) CLogging::GetSingletonPtr()->PrintError(__FILE__, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
#define LOG_WARNING(...) CLogging::GetSingletonPtr()->PrintWarning(__VA_ARGS__)
