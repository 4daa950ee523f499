#include "Framework/NewFramework/Networking/BRAPI/Actions/OpenSessionUsingToken.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"

std::unique_ptr<BA_OpenSessionUsingToken> BA_OpenSessionUsingToken::Create(CBaseFileIO* fileIO)
{
    return std::make_unique<BA_OpenSessionUsingToken>(fileIO);
}

void BA_OpenSessionUsingToken::Start(BehaviourTree::IBlackboard* blackboard)
{
    BRSessionBlackboard* board = AsSessionBlackboard(blackboard);

    // Failed unless a file gives a token.
    m_status = BehaviourTree::Failure;

    // The older place first, then where the session writes it.
    if (m_pFileIO && board)
    {
        const std::string path = BREndpoints::GetSessionCacheFilePath(board->serverCluster);
        const auto readFrom = [&](const CFilePolicy& policy)
        {
            std::unique_ptr<IFile> file(m_pFileIO->OpenFile(path, policy, eFileOpenMode_Read));
            if (!file)
                return false;
            const bool read = ReadTokenFile(file.get(), board);
            file->Close(IFile::eWriteSync_Force);
            return read;
        };
        if (m_pFileIO->FileExists(path, m_pFileIO->m_cachePolicy) && readFrom(m_pFileIO->m_cachePolicy))
            m_pFileIO->FileDelete(path, m_pFileIO->m_cachePolicy);
        if (m_status != BehaviourTree::Success && m_pFileIO->FileExists(path, m_pFileIO->m_documentPolicy))
            readFrom(m_pFileIO->m_documentPolicy);
    }

    // The outcome.
    if (board)
        board->LogMsg(std::string("Checking existing access token is valid and not expired..") +
                      (m_status == BehaviourTree::Success ? "True" : "False"));
}

bool BA_OpenSessionUsingToken::ReadTokenFile(IFile* file, BRSessionBlackboard* blackboard)
{
    // The whole file.
    std::string text;
    if (!file->ReadString(text))
        return false;

    // The scrambled form: a header, then the body it guards. A file that starts like one but
    // is too short to hold the header is refused rather than read past its end.
    std::string json = text;
    const bool tagged = text.size() >= LocalDataFormat::kTagLength &&
                        text.compare(0, LocalDataFormat::kTagLength, LocalDataFormat::kTag) == 0;
    if (tagged)
    {
        std::string plain;
        const LocalDataFormat::eUnwrapResult unwrapped =
            text.size() < LocalDataFormat::kHeaderLength
                ? LocalDataFormat::Unwrap_BadChecksum
                : LocalDataFormat::Unwrap(reinterpret_cast<unsigned char*>(text.data()), text.size(), plain);
        if (unwrapped != LocalDataFormat::Unwrap_Valid)
        {
            LOG_ERROR("Invalid File");
            return false;
        }
        json = std::move(plain);
    }

    // The login record.
    BRResponseLogin login;
    if (!BRJSON::TryParse(login, json))
        return false;

    // Valid until the end of the second its expiry falls in, by the device's clock.
    const uint64_t now = static_cast<uint64_t>(GetClock().GetCalendarTime());
    if (login.session.sessionID.empty() || login.session.expires / 1000 < now)
        return false;

    // The session, as the cache gave it.
    blackboard->accessToken = BRAccessToken(login.session);
    blackboard->user = login.user;
    blackboard->sessionLoginService = BRLOGIN_CACHE;
    m_status = BehaviourTree::Success;
    return true;
}

std::unique_ptr<BehaviourTree::Action> BA_OpenSessionUsingToken::clone() const
{
    auto copy = std::make_unique<BA_OpenSessionUsingToken>(m_pFileIO);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
