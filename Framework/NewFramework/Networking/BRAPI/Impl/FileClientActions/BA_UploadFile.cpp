#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_UploadFile.h"

#include <cstdio>
#include <stdexcept>

#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"

std::unique_ptr<BA_UploadFile> BA_UploadFile::Create(CBaseFileIO* fileIO, bool buffered, unsigned long long duration)
{
    return std::make_unique<BA_UploadFile>(fileIO, buffered, duration);
}

std::unique_ptr<BehaviourTree::Action> BA_UploadFile::clone() const
{
    auto copy = std::make_unique<BA_UploadFile>(m_pFileIO, m_bBuffered, m_uMaximumBufferDuration);
    CopyRequestStateTo(*copy);
    return copy;
}

void BA_UploadFile::ConstructHeader(std::map<std::string, std::string>& /*headers*/) {}

template <typename TMessage> bool BA_UploadFile::ConstructUploadMessage(TMessage& message)
{
    // The name.
    message.filename = m_pBlackboard->m_FileName;
    // The bytes, deflated.
    std::string deflated;
    if (!compress(m_pBlackboard->m_Data, deflated))
    {
        m_pBlackboard->m_error = BRError(BRERROR_PARSE, "Failed to compress file data", "", "", -1);
        return false;
    }
    // As base64 text.
    if (!string_to_base64(deflated, message.data))
    {
        m_pBlackboard->m_error = BRError(BRERROR_PARSE, "Failed to b64 encode file data", "", "", -1);
        return false;
    }
    // The options.
    message.options.isPublic = m_pBlackboard->m_Permissions == BRFILE_PUBLIC;
    message.options.compress = false;
    message.options.decode = false;
    message.options.reducedRedundancy = false;
    message.options.expiresIn = 0;
    return true;
}

void BA_UploadFile::ConstructMessage(std::string& data)
{
    if (m_bBuffered)
    {
        BRMessageStorageSaveBuffer message;
        message.storageEngine = "AWS:S3";
        message.maximumBufferDuration = m_uMaximumBufferDuration;
        if (ConstructUploadMessage(message))
            data = BRJSON::Serialise(message);
        return;
    }
    BRMessageStorageSave message;
    if (ConstructUploadMessage(message))
        data = BRJSON::Serialise(message);
}

std::string BA_UploadFile::GetUrl() const
{
    return BREndpoints::GetBase(m_pBlackboard->m_ServerCluster) +
           (m_bBuffered ? BREndpoints::GetStorageSaveBuffer() : BREndpoints::GetStorageSave());
}

void BA_UploadFile::HandleMessage()
{
    CBaseFileIO* files = m_pBlackboard->CurrentFileIO(m_pFileIO);
    // The service did not store the file: the local copy and the cache still describe what the
    // server held before, so the next header check stays truthful.
    if (!m_pBlackboard->m_Response.storage.success)
    {
        m_status = BehaviourTree::Failure;
        return;
    }
    // The local copy, never with the conflict suffix.
    const std::string localPath = m_pBlackboard->m_SavePath + "/" + m_pBlackboard->m_FileName;
    std::unique_ptr<IFile> file =
        files ? files->OpenFile(localPath, files->m_cachePolicy, eFileOpenMode_Write) : nullptr;
    if (!file)
        throw std::runtime_error("Unable to open file for caching uploaded data");
    // The bytes as sent.
    const std::vector<char>& bytes = m_pBlackboard->m_Data;
    const SFileIOResult result = file->WriteBytesWithResult(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                            bytes.size(), IFile::eWriteSync_Force);
    // Refused or short.
    if (!result.Succeeded())
    {
        if (auto* disk = dynamic_cast<CBaseFileIO::CFile*>(file.get()))
            disk->Discard();
        m_pBlackboard->m_error = BRError(BRERROR_FILE, result.message, "Failed to write uploaded file data", "", -1);
        char info[1024];
        std::snprintf(info, sizeof(info), "Code: %d\nType: %s\nReason: %s\nFix: %s",
                      static_cast<int>(m_pBlackboard->m_error.m_type), m_pBlackboard->m_error.m_sTypeText.c_str(),
                      m_pBlackboard->m_error.m_sReason.c_str(), m_pBlackboard->m_error.m_sFix.c_str());
        SendNetworkingError(BRNetworkingErrorType::kFileWrite, info, localPath);
        m_status = BehaviourTree::Failure;
        return;
    }
    file->Close(IFile::eWriteSync_Force);
    file.reset();
    // The new tag.
    WriteEtagToCache(localPath, m_pBlackboard->m_Response.storage,
                     calc_brdatahash_v1(std::string(bytes.begin(), bytes.end())));
    m_status = BehaviourTree::Success;
}
