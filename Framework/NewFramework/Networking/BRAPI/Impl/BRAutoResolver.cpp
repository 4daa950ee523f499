#include "Framework/NewFramework/Networking/BRAPI/Impl/BRAutoResolver.h"

void BRAutoResolver::operator()(const std::string& /*savePath*/, const std::string& /*localName*/,
                                const std::string& /*serverName*/, std::function<void(int)> resolve) const
{
    if (resolve)
        resolve(m_resolution);
}
