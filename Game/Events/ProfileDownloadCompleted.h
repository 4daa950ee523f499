#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"

// A download of the signed-in player's cloud save ended: folder + "/" + file is the received
// copy in the cache storage. Kept in the queue until someone hears it, so the start-up chain sees
// it even when it arrives before the chain waits for it.
class ProfileDownloadCompleted : public IEvent
{
public:
    ProfileDownloadCompleted(std::string folder, std::string file, bool success, BRError error)
        : m_sFolder(std::move(folder)), m_sFile(std::move(file)), m_bSuccess(success), m_Error(std::move(error))
    {
    }

    bool PersistsIfQueuedAndNotSeen() const override { return true; }

    std::string m_sFolder;
    std::string m_sFile;
    bool m_bSuccess;
    BRError m_Error;
};
