#pragma once

#include <functional>
#include <string>

class CGameSystemPointers;
struct BRError;

// The callbacks of the upload of a damaged temporary profile file ("Broken.data"), which is sent
// only for a look: its completion does nothing, and a conflict always keeps the local copy.
class BrokenUploadCallback
{
public:
    explicit BrokenUploadCallback(CGameSystemPointers* pointers) : m_pPointers(pointers) {}
    void operator()(bool /*success*/, const std::string& /*file*/, const std::string& /*second*/,
                    const BRError* /*error*/) const
    {
    }

private:
    CGameSystemPointers* m_pPointers;
};

class BrokenUploadConflictCallback
{
public:
    explicit BrokenUploadConflictCallback(CGameSystemPointers* pointers) : m_pPointers(pointers) {}
    void operator()(const std::string& folder, const std::string& localCopy, const std::string& serverCopy,
                    std::function<void(int)> resolver) const;

private:
    CGameSystemPointers* m_pPointers;
};
