#include "Game/Objects/Profile/BrokenUploadCallbacks.h"

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"

void BrokenUploadConflictCallback::operator()(const std::string& /*folder*/, const std::string& /*localCopy*/,
                                              const std::string& /*serverCopy*/,
                                              std::function<void(int)> resolver) const
{
    if (resolver)
        resolver(BRCONFLICT_KEEP_LOCAL);
}
