#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"

namespace
{
class CIdleHttpRequestManager : public IHttpRequestManager
{
public:
    void SetUserAgent(const std::string& userAgent) override { m_sUserAgent = userAgent; }
    void Process() override {}

private:
    std::string m_sUserAgent;
};
} // namespace

IHttpRequestManager* CreateHttpRequestManager()
{
    return new CIdleHttpRequestManager();
}
