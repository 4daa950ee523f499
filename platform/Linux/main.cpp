// The program's entry: logs the version line and, for now, exits.
#include <cstdio>

#include "BuildInfo.h"
#include "Framework/NewFramework/Debug/LogBuffer.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "platform/Linux/SDLPlatformSystem.h"

namespace
{
// Mirrors log lines to standard error so a player starting from a terminal sees them.
class CStderrLog : public ILoggingComponent
{
public:
    void Load() override {}
    void Unload() override {}
    void Print(const char* line) override { fprintf(stderr, "%s\n", line); }
};
} // namespace

int main(int /*argc*/, char** /*argv*/)
{
    CLogging* logging = CLogging::GetSingletonPtr();
    if (!logging->GetComponentByTypeID(typeid(CLogBuffer)))
        logging->AddComponent(new CLogBuffer());
    logging->AddComponent(new CStderrLog());

    static CSDLPlatformSystem platformSystem;
    CCore::SetPlatformSystem(&platformSystem);

    printf("%s %s\n", KESH5_DISPLAY_NAME, KESH5_VERSION_STRING);
    fflush(stdout);

    CLogging::DestroySingleton();
    return 0;
}
