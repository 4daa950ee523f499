#include "Framework/NewFramework/Platform/WebPopupInterface.h"

#include "Framework/NewFramework/Debug/Logging.h"

bool C_WebPopupInterface::ShowWebPopup(const std::string& url, float /*x*/, float /*y*/)
{
    m_sLastURL = url;
    LOG_WARNING("No web view on this platform to show %s", url.c_str());
    return false;
}
