#include "Framework/NewFramework/Networking/Http/HttpRequest.h"

#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"

std::string SHttpRequest::GetDownloadedDataStr() const
{
    return std::string(m_DownloadedData.begin(), m_DownloadedData.end());
}

std::string SHttpRequest::GetErrorString() const
{
    return m_pTransferData ? m_pTransferData->GetErrorString() : std::string();
}

bool SHttpRequest::IsReplyCut() const
{
    return m_pTransferData && m_pTransferData->IsReplyCut();
}

std::string SHttpRequest::GetResponseHeaderBase64() const
{
    std::string joined;
    for (const auto& [name, value] : m_ResponseHeaders)
        joined += name + "," + value + ",";
    std::string encoded;
    if (!string_to_base64(joined, encoded))
        return "FAILED TO TRANSLATE HEADERS";
    return encoded;
}
