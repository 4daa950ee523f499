#pragma once

#include <functional>
#include <string>

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"

// A conflict callback that answers every conflict of a transfer the same way at once, without
// asking the player.
class BRAutoResolver
{
public:
    explicit BRAutoResolver(BRConflictResolutionType resolution) : m_resolution(resolution) {}
    virtual ~BRAutoResolver() = default;

    virtual void operator()(const std::string& savePath, const std::string& localName, const std::string& serverName,
                            std::function<void(int)> resolve) const;

private:
    BRConflictResolutionType m_resolution;
};
