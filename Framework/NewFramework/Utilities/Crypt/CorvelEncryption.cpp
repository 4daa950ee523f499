#include "Framework/NewFramework/Utilities/Crypt/CorvelEncryption.h"

CCorvelEncryption::CCorvelEncryption() : IEncryption("CorvelEncryption", 1) {}

void CCorvelEncryption::EncryptStream(uint8_t* data, uint64_t length)
{
    for (uint64_t i = 0; i < length; ++i)
        data[i] = static_cast<uint8_t>(data[i] + kBase + i % kPeriod);
}

void CCorvelEncryption::DecryptStream(uint8_t* data, uint64_t length)
{
    for (uint64_t i = 0; i < length; ++i)
        data[i] = static_cast<uint8_t>(data[i] - kBase - i % kPeriod);
}
