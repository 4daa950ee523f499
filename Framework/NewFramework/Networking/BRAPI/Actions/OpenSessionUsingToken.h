#pragma once

#include <memory>

#include "Framework/NewFramework/Utilities/BehaviourTree/Leaf.h"

class BRSessionBlackboard;
class CBaseFileIO;
class IFile;

// Reads the cached session token and user into the blackboard; succeeds only with a valid,
// unexpired token. Never left running.
class BA_OpenSessionUsingToken : public BehaviourTree::Leaf
{
public:
    BA_OpenSessionUsingToken() = default;
    // Not owned.
    explicit BA_OpenSessionUsingToken(CBaseFileIO* fileIO) : m_pFileIO(fileIO) {}
    static std::unique_ptr<BA_OpenSessionUsingToken> Create(CBaseFileIO* fileIO);

    void Start(BehaviourTree::IBlackboard* blackboard) override;
    std::unique_ptr<BehaviourTree::Action> clone() const override;

    // Reads one token file into the blackboard; false for a file that is unreadable, too short for
    // its header, fails its checksum, is no login record, or holds no valid token.
    bool ReadTokenFile(IFile* file, BRSessionBlackboard* blackboard);

private:
    CBaseFileIO* m_pFileIO = nullptr;
};
