#include "Framework/NewFramework/Networking/BRAPI/Actions/GetUser.h"

#include <stdexcept>

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"

void BA_GetUser::Start(BehaviourTree::IBlackboard* blackboard)
{
    BA_HttpRequestAction::Start(blackboard);
    m_pBlackboard->LogMsg("Trying to get user information for this session");
    SendHttpRequest();
}

std::unique_ptr<BehaviourTree::Action> BA_GetUser::clone() const
{
    auto copy = std::make_unique<BA_GetUser>();
    CopyRequestStateTo(*copy);
    return copy;
}

BRMessage BA_GetUser::ConstructMessage()
{
    return BuildEnvelope("{}");
}

std::string BA_GetUser::ConstructUrl()
{
    return BREndpoints::GetBase(m_pBlackboard->serverCluster) + BREndpoints::GetUserCurrent();
}

void BA_GetUser::ParseResponse(const BRMessageResponse& response)
{
    BRResponseUserCurrent current;
    if (!BRJSON::TryParse(current, response.data))
        throw std::runtime_error("Failed to parse BRResponseUserCurrent");
    m_pBlackboard->user = current.user;
    m_pBlackboard->LogMsg("Success.");
}
