#pragma once

#include <functional>
#include <string>

class CGameSystemPointers;

// Settles a conflict between the profile's upload and its cloud copy without asking: a readable
// cloud copy of this account replaces the local save, which is reloaded, and the file client is
// told to take the server's copy. A cloud copy that is not a readable profile of this account, or
// that was saved before the local save, is never taken: the local save is kept and uploaded over
// it.
class UploadConflictAutoResolverCallback
{
public:
    UploadConflictAutoResolverCallback(CGameSystemPointers* pointers, bool restartMenu)
        : m_pPointers(pointers), m_bRestartMenu(restartMenu)
    {
    }

    void operator()(const std::string& folder, const std::string& localCopy, const std::string& serverCopy,
                    std::function<void(int)> resolver) const;

private:
    CGameSystemPointers* m_pPointers;
    bool m_bRestartMenu; // ask the application to restart the main menu afterwards
};
