#pragma once

#include <functional>
#include <string>

class CGameSystemPointers;

// A conflicting profile upload that the player settles: queues ProfileUploadConflicted and leaves
// the resolver to whoever hears it. Nothing is resolved here.
class UploadConflictCallback
{
public:
    explicit UploadConflictCallback(CGameSystemPointers* pointers) : m_pPointers(pointers) {}

    void operator()(const std::string& folder, const std::string& localCopy, const std::string& serverCopy,
                    std::function<void(int)> resolver) const;

private:
    CGameSystemPointers* m_pPointers;
};
