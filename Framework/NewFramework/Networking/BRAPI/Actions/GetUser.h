#pragma once

#include "Framework/NewFramework/Networking/BRAPI/Actions/HttpRequestAction.h"

// Fetches the signed-in user's record from "/user/current" into the blackboard.
class BA_GetUser : public BA_HttpRequestAction
{
public:
    BA_GetUser() = default;

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;

protected:
    std::string HttpCallbackKey() const override { return "BR-User"; }
    BRMessage ConstructMessage() override;
    std::map<std::string, std::string> ConstructHeader() override { return {}; }
    std::string ConstructUrl() override;
    void ParseResponse(const BRMessageResponse& response) override;
};
