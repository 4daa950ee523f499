#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

struct SBRFileClientBlackboard;

// The last action of every transfer: hands the outcome to the caller's completion callback
// (which may be empty) and succeeds, whatever the transfer's outcome.
class BA_FileClientCallback : public BehaviourTree::Leaf
{
public:
    explicit BA_FileClientCallback(BRFileClientCallback_t callback) : m_Callback(std::move(callback)) {}
    static std::unique_ptr<BA_FileClientCallback> Create(BRFileClientCallback_t callback);
    std::unique_ptr<BehaviourTree::Action> clone() const override;

    void Start(BehaviourTree::IBlackboard* blackboard) override;

private:
    SBRFileClientBlackboard* m_pBlackboard = nullptr; // not owned
    BRFileClientCallback_t m_Callback;
};
