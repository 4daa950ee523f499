#pragma once

#include <memory>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

class CBaseFileIO;

// Applies the game's answer to a conflict: keeping the local copy deletes the server's copy;
// taking the server's copy puts it in place of the local one and caches its tag; anything else
// fails the transfer as unresolved.
class BA_ResolveConflict : public BehaviourTree::Leaf
{
public:
    explicit BA_ResolveConflict(CBaseFileIO* fileIO = nullptr) : m_pFileIO(fileIO) {}
    static std::unique_ptr<BA_ResolveConflict> Create(CBaseFileIO* fileIO);
    std::unique_ptr<BehaviourTree::Action> clone() const override;
    void Start(BehaviourTree::IBlackboard* blackboard) override;

private:
    CBaseFileIO* m_pFileIO; // not owned
};
