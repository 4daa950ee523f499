#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// One message of the match protocol as a flat little-endian byte buffer. Senders append values
// in a fixed order; receivers read them back in the same order from a read position.
class CNetworkMessage
{
public:
    CNetworkMessage();
    CNetworkMessage(const CNetworkMessage& other) = default;
    CNetworkMessage& operator=(const CNetworkMessage& other) = default;
    virtual ~CNetworkMessage() = default;

    // Typed messages copy the source's bytes, check their tag and read their fields.
    virtual bool Deserialize(const CNetworkMessage& source);

    // The next id of the process-wide counter; the first is 1. Any thread may call it.
    static uint64_t GenerateMessageID();
    // Tests only: the next message constructed gets id 1 again.
    static void ResetMessageIDCounter();

    void Add(unsigned char value) { AddRaw(&value, sizeof(value)); }
    void Add(bool value)
    {
        unsigned char byte = value ? 1 : 0;
        AddRaw(&byte, 1);
    }
    void Add(int value) { AddRaw(&value, sizeof(value)); }
    void Add(unsigned int value) { AddRaw(&value, sizeof(value)); }
    void Add(float value) { AddRaw(&value, sizeof(value)); }
    void Add(double value) { AddRaw(&value, sizeof(value)); }
    void Add(unsigned long long value) { AddRaw(&value, sizeof(value)); }
    void Add(const std::string& text);
    void Add(const char* text) { Add(std::string(text)); }

    bool Retrieve(unsigned char* out) { return RetrieveRaw(out, sizeof(*out)); }
    bool Retrieve(bool* out);
    bool Retrieve(int* out) { return RetrieveRaw(out, sizeof(*out)); }
    bool Retrieve(unsigned int* out) { return RetrieveRaw(out, sizeof(*out)); }
    bool Retrieve(float* out) { return RetrieveRaw(out, sizeof(*out)); }
    bool Retrieve(double* out) { return RetrieveRaw(out, sizeof(*out)); }
    bool Retrieve(unsigned long long* out) { return RetrieveRaw(out, sizeof(*out)); }
    bool Retrieve(std::string* out);

    std::vector<unsigned char>& GetBuffer() { return m_buffer; }
    const std::vector<unsigned char>& GetBuffer() const { return m_buffer; }
    size_t GetLength() const { return m_buffer.size(); }

    uint64_t GetMessageID() const { return m_uMessageID; }
    void SetMessageID(uint64_t id) { m_uMessageID = id; }
    uint32_t GetWriteLength() const { return m_uWriteLength; }
    uint32_t GetReadPosition() const { return m_uReadPosition; }
    void SetReadPosition(uint32_t position) { m_uReadPosition = position; }
    // Back to the first byte with the read-failed flag cleared, to test another message.
    void ResetRead()
    {
        m_uReadPosition = 0;
        m_bReadFailed = false;
    }
    uint64_t GetReceiveTime() const { return m_uReceiveTime; }
    void SetReceiveTime(uint64_t milliseconds) { m_uReceiveTime = milliseconds; }
    bool GetReadFailed() const { return m_bReadFailed; }

protected:
    // Replaces this message's bytes with the source's, unless it is this message, and reads
    // from the first byte again with the read-failed flag cleared.
    void CopyBytesFrom(const CNetworkMessage& source);
    // Reads the tag string and compares it byte for byte.
    bool RetrieveTag(const char* tag);

private:
    void AddRaw(const void* bytes, size_t width);
    bool RetrieveRaw(void* out, size_t width);

    std::vector<unsigned char> m_buffer;
    uint64_t m_uMessageID;
    uint32_t m_uWriteLength = 0;
    uint32_t m_uReadPosition = 0;
    uint64_t m_uReceiveTime = 0;
    bool m_bReadFailed = false;
};
