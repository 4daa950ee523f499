#include "Framework/NewFramework/Networking/Http/HttpRequest.h"

std::string SHttpRequest::GetDownloadedDataStr() const
{
    return std::string(m_DownloadedData.begin(), m_DownloadedData.end());
}
