#include "Framework/NewFramework/Networking/BRAPI/BRRequestFactory.h"

#include <map>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"

int BRRequestFactory::GenerateRequest(const std::string& path, const std::string& body, HTTP_METHOD method,
                                      IHttpCallback* callback, long timeout, long lowSpeedTime)
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager->GetSessionModule();

    // The key.
    const std::string privateKey = manager->GetPrivateKey();

    // The address.
    const std::string url = BREndpoints::GetBase(session->GetServerCluster()) + path;

    // The envelope.
    BRMessage envelope;
    envelope.auth.session = session->GetAccessToken().sessionID;
    envelope.auth.device = REZodedudad::Instance()->GetNonZelkID();
    envelope.auth.appID = manager->GetAppID();
    envelope.auth.skuID = manager->GetSkuID();
    envelope.data = body;

    // The nonce: counter, the second it is sent, the machine's boot millisecond.
    envelope.nonce = BRSignature::GenerateRequestNonce();

    // The signature.
    envelope.sig = BRSignature::Generate(envelope.auth.session, privateKey, envelope.data, envelope.nonce);

    // The text.
    const std::string text = BRJSON::Serialise(envelope);

    // Sent, with the time-outs.
    SHttpTimeoutOptions timeouts;
    timeouts.m_iConnectTimeout = 0;
    timeouts.m_iTotalTimeout = timeout == -1 ? kDefaultTimeout : timeout;
    timeouts.m_iLowSpeedLimit = 1024;
    timeouts.m_iLowSpeedTime = lowSpeedTime == -1 ? kDefaultLowSpeedTime : lowSpeedTime;
    std::map<std::string, std::string> headers;
    return BREndpoints::sendMessage(url, headers, text, std::string(), method, callback, timeouts);
}
