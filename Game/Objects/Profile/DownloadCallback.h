#pragma once

#include <string>

class CGameSystemPointers;
struct BRError;

// The completion of a download of the player's cloud save: queues ProfileDownloadCompleted.
class DownloadCallback
{
public:
    explicit DownloadCallback(CGameSystemPointers* pointers) : m_pPointers(pointers) {}

    void operator()(bool success, const std::string& folder, const std::string& file, const BRError* error) const;

private:
    CGameSystemPointers* m_pPointers;
};
