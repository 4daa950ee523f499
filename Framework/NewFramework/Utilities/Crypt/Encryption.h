#pragma once

#include <cstdint>
#include <string>

// An in-place stream cipher, known by its name and id.
class IEncryption
{
public:
    IEncryption(const std::string& name, uint32_t id) : m_sName(name), m_id(id) {}
    virtual ~IEncryption() = default;

    virtual void EncryptStream(uint8_t* data, uint64_t length) = 0;
    virtual void DecryptStream(uint8_t* data, uint64_t length) = 0;

    const std::string& GetName() const { return m_sName; }
    uint32_t GetId() const { return m_id; }

private:
    std::string m_sName;
    uint32_t m_id;
};
