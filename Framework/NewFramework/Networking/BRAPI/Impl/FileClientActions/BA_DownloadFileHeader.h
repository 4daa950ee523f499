#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/Impl/FileClientActions/BA_FileWebRequest.h"

class CBaseFileIO;

// The header check that opens every upload: asks for the server's record of the file without its
// content, and succeeds when the device may upload without a conflict (the server has no copy, or
// its tag is the cached one and the local copy exists).
class BA_DownloadFileHeader : public BA_FileWebRequest
{
public:
    BA_DownloadFileHeader(CBaseFileIO* fileIO, bool publicForm) : m_pFileIO(fileIO), m_bPublicForm(publicForm) {}
    static std::unique_ptr<BA_DownloadFileHeader> Create(CBaseFileIO* fileIO, bool publicForm);
    std::unique_ptr<BehaviourTree::Action> clone() const override;

    void ConstructHeader(std::map<std::string, std::string>& headers) override;
    void ConstructMessage(std::string& data) override;
    std::string GetHttpCallbackKey() const override { return "BR-pre-load"; }
    std::string GetUrl() const override;
    void HandleMessage() override;
    bool IsRendered() const override;
    bool IsStorageResponse() const override { return IsRendered(); }
    bool SendsPostData() const override { return IsRendered(); }
    HTTP_METHOD GetHTTPMethod() const override { return SendsPostData() ? HTTP_POST : HTTP_HEAD; }

private:
    CBaseFileIO* m_pFileIO; // not owned
    bool m_bPublicForm;     // a public file is asked for with HEAD on its public address
};
