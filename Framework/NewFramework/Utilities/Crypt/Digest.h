#pragma once

#include <cstddef>
#include <vector>

struct evp_md_ctx_st;

// A message digest (MD5 or SHA-1) fed in pieces, over the system's crypto library.
class CDigest
{
public:
    enum eAlgorithm
    {
        MD5 = 0,
        SHA1 = 1
    };

    explicit CDigest(eAlgorithm algorithm);
    ~CDigest();
    CDigest(const CDigest&) = delete;
    CDigest& operator=(const CDigest&) = delete;

    void Update(const void* data, size_t length);
    // The digest of everything fed since construction or the last Final; starts over afterwards.
    std::vector<unsigned char> Final();

    // The digest of one buffer.
    static std::vector<unsigned char> Compute(eAlgorithm algorithm, const void* data, size_t length);

private:
    void Restart();

    eAlgorithm m_algorithm;
    evp_md_ctx_st* m_pContext;
};
