#pragma once

#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_FileWebRequest.h"

class CBaseFileIO;

// Sends the transfer's bytes to the storage service as a plain or buffered save and, once the
// service has stored them, keeps the same bytes as the local copy and caches the new tag. A save
// the service did not report as stored changes neither the local copy nor the cache.
class BA_UploadFile : public BA_FileWebRequest
{
public:
    BA_UploadFile(CBaseFileIO* fileIO, bool buffered, uint64_t maximumBufferDuration)
        : m_pFileIO(fileIO), m_bBuffered(buffered), m_uMaximumBufferDuration(maximumBufferDuration)
    {
    }
    static std::unique_ptr<BA_UploadFile> Create(CBaseFileIO* fileIO, bool buffered, unsigned long long duration);
    std::unique_ptr<BehaviourTree::Action> clone() const override;

    void ConstructHeader(std::map<std::string, std::string>& headers) override;
    void ConstructMessage(std::string& data) override;
    std::string GetHttpCallbackKey() const override { return "BR-save"; }
    std::string GetUrl() const override;
    void HandleMessage() override;
    bool IsRendered() const override { return true; }
    bool IsStorageResponse() const override { return IsRendered(); }
    bool SendsPostData() const override { return true; }

private:
    // Fills a save message of either kind: name, base64 of the zlib bytes, options.
    template <typename TMessage> bool ConstructUploadMessage(TMessage& message);

    CBaseFileIO* m_pFileIO; // not owned
    bool m_bBuffered;
    uint64_t m_uMaximumBufferDuration; // milliseconds; sent only with a buffered save
};
