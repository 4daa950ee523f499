#pragma once

#include <functional>
#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"

// An upload of the profile met a newer copy on the server: folder + "/" + server copy is that
// copy in the cache storage. Nothing is settled until an observer calls the resolver with a
// BRConflictResolutionType. Kept in the queue until someone hears it.
class ProfileUploadConflicted : public IEvent
{
public:
    ProfileUploadConflicted(std::string folder, std::string serverCopy, std::function<void(int)> resolver)
        : m_sFolder(std::move(folder)), m_sServerCopy(std::move(serverCopy)), m_Resolver(std::move(resolver))
    {
    }

    bool PersistsIfQueuedAndNotSeen() const override { return true; }

    std::string m_sFolder;
    std::string m_sServerCopy;
    std::function<void(int)> m_Resolver;
};
