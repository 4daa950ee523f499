#pragma once

#include <string>

class CGameSystemPointers;
struct BRError;

// The completion of a profile upload: tells everyone at once with ProfileUploadCompleted.
class UploadCallback
{
public:
    explicit UploadCallback(CGameSystemPointers* pointers) : m_pPointers(pointers) {}

    void operator()(bool success, const std::string& folder, const std::string& file, const BRError* error) const;

private:
    CGameSystemPointers* m_pPointers;
};
