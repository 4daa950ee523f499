#pragma once

#include <cstdint>

#include "Framework/NewFramework/Utilities/Crypt/Encryption.h"

// The keyless byte scramble of the local-data files: byte i is stored as
// (byte + kBase + i mod kPeriod) mod 256. It keeps casual edits out of saved data; it is no cipher.
class CCorvelEncryption : public IEncryption
{
public:
    // Every writer and reader of local data shares these two values.
    static constexpr uint8_t kBase = 23;
    static constexpr uint64_t kPeriod = 11;

    CCorvelEncryption();

    void EncryptStream(uint8_t* data, uint64_t length) override;
    void DecryptStream(uint8_t* data, uint64_t length) override;
};
