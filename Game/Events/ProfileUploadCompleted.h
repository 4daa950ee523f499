#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"

// An upload of the profile ended: the file name, the success flag and the error (an empty one
// when the file client gave none).
class ProfileUploadCompleted : public IEvent
{
public:
    ProfileUploadCompleted(std::string file, bool success, BRError error)
        : m_sFile(std::move(file)), m_bSuccess(success), m_Error(std::move(error))
    {
    }

    std::string m_sFile;
    bool m_bSuccess;
    BRError m_Error;
};
