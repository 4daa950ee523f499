#pragma once

#include <cstddef>
#include <cstdint>

// The traditional zip password cipher: three 32-bit keys that every plain byte stirs. Each member
// starts with a 12-byte header that sets the keys going; its last byte is a check value. The
// system's minizip cannot encrypt or decrypt, so the archive code does it with this.
class CZipCrypto
{
public:
    // Keys set up from the zero-terminated password.
    explicit CZipCrypto(const char* password);

    // In place; the keys move on with every byte.
    void Decrypt(uint8_t* data, size_t length);
    void Encrypt(uint8_t* data, size_t length);

    static constexpr size_t kHeaderSize = 12;

private:
    void UpdateKeys(uint8_t plain);
    uint8_t KeyStreamByte() const;

    uint32_t m_keys[3];
};
