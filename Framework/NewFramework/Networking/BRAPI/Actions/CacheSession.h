#pragma once

#include <memory>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

class CBaseFileIO;

// Writes the blackboard's token and user to the token file of its cluster, in the scrambled
// local-data form, readable by the owner only. Never left running.
class BA_CacheSession : public BehaviourTree::Leaf
{
public:
    BA_CacheSession() = default;
    // Not owned.
    explicit BA_CacheSession(CBaseFileIO* fileIO) : m_pFileIO(fileIO) {}
    static std::unique_ptr<BA_CacheSession> Create(CBaseFileIO* fileIO);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;

private:
    CBaseFileIO* m_pFileIO = nullptr;
};
