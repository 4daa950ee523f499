#include "Framework/NewFramework/Debug/BRAssert.h"

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

bool _BRAssert(bool condition, const char* message, const char* file, const char* function, int line)
{
    if (condition)
        return true;

    message = message ? message : "";
    file = file ? file : "";
    function = function ? function : "";

    std::string text = StringHelper::Format("%s in %s %s, line %d", message, file, function, line);
    // The composed text goes through "%s" so a '%' in the message is printed as it stands.
    CLogging::GetSingletonPtr()->PrintError(
        __FILE__, "bool _BRAssert(bool, const char *, const char *, const char *, int)", __LINE__, "%s", text.c_str());

    REZodedudadData event("BRAssert");
    event.AddPair("message", message);
    event.AddPair("file", file);
    event.AddPair("function", function);
    event.AddPair("line", StringHelper::Format("%d", line));
    // From a thread other than the main one the facade queues the event for the main thread.
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Assert, 2);
    return false;
}
