#include "Game/Screens/Generic/Menu/EveryplayPopup.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Social/EveryplayInterface.h"

bool CEveryplayPopup::ShowEveryplayPopup(CGameSystemPointers* /*pointers*/, CEveryplayInterface* recorder,
                                         int /*window*/, const std::vector<std::string>& /*sheetsToUnload*/)
{
    if (!recorder || !recorder->IsAvailable())
    {
        LOG_WARNING("Match recording is not available on this platform");
        return false;
    }
    // A recording service would open its sharing page here.
    return false;
}
