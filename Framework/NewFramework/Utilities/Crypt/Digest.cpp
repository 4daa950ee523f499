#include "Framework/NewFramework/Utilities/Crypt/Digest.h"

#include <new>

#include <openssl/evp.h>

namespace
{
const EVP_MD* AlgorithmOf(CDigest::eAlgorithm algorithm)
{
    return algorithm == CDigest::SHA1 ? EVP_sha1() : EVP_md5();
}
} // namespace

CDigest::CDigest(eAlgorithm algorithm) : m_algorithm(algorithm), m_pContext(EVP_MD_CTX_new())
{
    if (m_pContext == nullptr)
        throw std::bad_alloc();
    Restart();
}

CDigest::~CDigest()
{
    EVP_MD_CTX_free(m_pContext);
}

void CDigest::Restart()
{
    EVP_DigestInit_ex(m_pContext, AlgorithmOf(m_algorithm), nullptr);
}

void CDigest::Update(const void* data, size_t length)
{
    if (data == nullptr || length == 0)
        return;
    EVP_DigestUpdate(m_pContext, data, length);
}

std::vector<unsigned char> CDigest::Final()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_pContext, digest, &length);
    Restart();
    return std::vector<unsigned char>(digest, digest + length);
}

std::vector<unsigned char> CDigest::Compute(eAlgorithm algorithm, const void* data, size_t length)
{
    CDigest digest(algorithm);
    digest.Update(data, length);
    return digest.Final();
}
