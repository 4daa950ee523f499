#pragma once

#include <string>

#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"

class CGameSystemPointers;
struct BRError;

// The session's state callback. A signed-in player's profile lives in a folder named after the
// account ("<account id>/"), the signed-out one at the root of the documents: each state moves
// the profile to its folder, brings a new account the device's signed-out save, asks the cloud for
// the account's save when the folder has none, and is then announced on the bag's event manager
// as a queued `LoginCompleted`. Main thread only.
class LoginCallback
{
public:
    explicit LoginCallback(CGameSystemPointers* pointers) : m_pGamePointers(pointers) {}

    void operator()(BRSession* session, BRSessionState state, const BRError& error) const;

    // True when the account id can name a folder of its own: one path component of letters,
    // digits, '-', '_' and '.', not starting with '.', at most 128 characters. The id comes from
    // the server, so anything else is refused rather than trusted as a path.
    static bool IsSafeAccountFolder(const std::string& accountId);

private:
    // Moves the profile into the account's folder; false when the account id is refused.
    bool MoveProfileToAccount(BRSession* session, BRSessionState& state) const;
    // Gives the account folder the signed-out save at the root; false when the copy failed.
    bool CopyRootSaveToAccount() const;

    CGameSystemPointers* m_pGamePointers = nullptr;
};
