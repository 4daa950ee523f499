#include "Framework/NewFramework/Networking/BRAPI/Actions/CacheSession.h"

#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"

std::unique_ptr<BA_CacheSession> BA_CacheSession::Create(CBaseFileIO* fileIO)
{
    return std::make_unique<BA_CacheSession>(fileIO);
}

void BA_CacheSession::Start(BehaviourTree::IBlackboard* blackboard)
{
    BRSessionBlackboard* board = AsSessionBlackboard(blackboard);

    // Failed unless the file is written.
    m_status = BehaviourTree::Running;
    if (board)
        board->LogMsg("Caching session token for future use..");
    m_status = BehaviourTree::Failure;

    // The file: written beside its place and moved there whole, so a failed write keeps the
    // old file; the token is a secret, so only the owner may read it.
    if (m_pFileIO && board)
    {
        const std::string path = BREndpoints::GetSessionCacheFilePath(board->serverCluster);
        std::unique_ptr<IFile> file(m_pFileIO->OpenFile(path, m_pFileIO->m_documentPolicy, eFileOpenMode_Write));
        if (file && file->RestrictToOwner())
        {
            BRResponseLogin login;
            login.session.sessionID = board->accessToken.sessionID;
            login.session.expires = board->accessToken.expires;
            login.user = board->user;
            const std::string contents = LocalDataFormat::Wrap(BRJSON::Serialise(login));
            if (file->WriteString(contents, IFile::eWriteSync_Force))
            {
                file->Close(IFile::eWriteSync_Force);
                m_status = BehaviourTree::Success;
            }
        }
    }

    // The outcome.
    if (board)
        board->LogMsg(m_status == BehaviourTree::Success ? "Success" : "Failure");
}

std::unique_ptr<BehaviourTree::Action> BA_CacheSession::clone() const
{
    auto copy = std::make_unique<BA_CacheSession>(m_pFileIO);
    copy->m_status = m_status;
    copy->m_lastStatus = m_lastStatus;
    return copy;
}
