#pragma once

#include <memory>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

// A leaf whose status the test decides: it takes `startStatus` when started, and the test can
// move it on with Finish(). It counts its starts, updates and stops.
class CScriptedLeaf : public BehaviourTree::Leaf
{
public:
    explicit CScriptedLeaf(int startStatus) : m_startStatus(startStatus) {}

    void Start(BehaviourTree::IBlackboard*) override
    {
        ++starts;
        m_status = m_startStatus;
    }
    void Update(BehaviourTree::IBlackboard*, float const& dt) override
    {
        ++updates;
        lastDt = dt;
    }
    void Stop(BehaviourTree::IBlackboard* blackboard) override
    {
        ++stops;
        Leaf::Stop(blackboard);
    }
    std::unique_ptr<BehaviourTree::Action> clone() const override
    {
        return std::make_unique<CScriptedLeaf>(m_startStatus);
    }

    void Finish(int status) { m_status = status; }
    void SetStartStatus(int status) { m_startStatus = status; }

    int starts = 0;
    int updates = 0;
    int stops = 0;
    float lastDt = 0.0f;

private:
    int m_startStatus;
};

// Builds a leaf, handing the test a pointer to it while the tree takes ownership.
inline std::unique_ptr<CScriptedLeaf> MakeLeaf(int startStatus, CScriptedLeaf** out)
{
    auto leaf = std::make_unique<CScriptedLeaf>(startStatus);
    *out = leaf.get();
    return leaf;
}
