#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"

#include <atomic>

#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
std::atomic<uint64_t> g_nonceCounter{0};

// Looks at every byte whatever the first difference, so the time taken tells nothing.
bool EqualInConstantTime(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}
} // namespace

std::string BRSignature::GenerateNonce(uint64_t first, uint64_t second)
{
    const unsigned long long counter = g_nonceCounter.fetch_add(1);
    return StringHelper::Format("%llu:%llu:%llu", counter, static_cast<unsigned long long>(first),
                                static_cast<unsigned long long>(second));
}

std::string BRSignature::GenerateRequestNonce()
{
    return GenerateNonce(static_cast<uint64_t>(GetClock().GetCalendarTime()), CCore::GetDeviceBootTime());
}

std::string BRSignature::Generate(const std::string& session, const std::string& privateKey, const std::string& data,
                                  const std::string& nonce)
{
    return string_to_md5(session + privateKey + data + nonce);
}

bool BRSignature::Verify(const std::string& /*session*/, const std::string& privateKey, const std::string& data,
                         const std::string& sig)
{
    return EqualInConstantTime(hmac_sha1(privateKey, data, 64), sig);
}

void BRSignature::ResetNonceCounterForTests()
{
    g_nonceCounter.store(0);
}
