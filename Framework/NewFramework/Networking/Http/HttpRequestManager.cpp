#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"

#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"

IHttpRequestManager* CreateHttpRequestManager()
{
    return new CCurlHttpRequestManager();
}
