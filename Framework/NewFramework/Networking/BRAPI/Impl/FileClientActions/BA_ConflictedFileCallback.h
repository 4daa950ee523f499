#pragma once

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

struct SBRFileClientBlackboard;

// Asks the game which copy of a conflicting file wins and waits for its answer. The resolve
// function handed to the game acts only while this action waits: an answer given twice, or after
// the transfer has ended and its tree is gone, does nothing.
class BA_ConflictedFileCallback : public BehaviourTree::Leaf
{
public:
    explicit BA_ConflictedFileCallback(BRFileClientConflictCallback_t callback = nullptr);
    ~BA_ConflictedFileCallback() override;
    static std::unique_ptr<BA_ConflictedFileCallback> Create(BRFileClientConflictCallback_t callback);
    std::unique_ptr<BehaviourTree::Action> clone() const override;

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    void Stop(BehaviourTree::IBlackboard* blackboard) override;
    // The game's answer.
    void ResolveCallback(int resolution);

private:
    // The resolve function's way back to this action; cut when the action stops or goes.
    struct SResolveLink
    {
        BA_ConflictedFileCallback* action = nullptr;
    };

    void CutResolveLink();

    SBRFileClientBlackboard* m_pBlackboard = nullptr; // not owned
    BRFileClientConflictCallback_t m_Callback;
    std::shared_ptr<SResolveLink> m_pLink;
};
