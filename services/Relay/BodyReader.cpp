#include "services/Relay/BodyReader.h"

#include <cstring>

namespace kesh5::relay
{
bool CBodyReader::ReadRaw(void* out, size_t width)
{
    if (m_position + width > m_body.size())
        return false;
    std::memcpy(out, m_body.data() + m_position, width);
    m_position += width;
    return true;
}

bool CBodyReader::ReadString(std::string& out)
{
    uint32_t length = 0;
    if (!ReadU32(length))
        return false;
    if (length > m_body.size() - m_position)
        return false;
    out = m_body.substr(m_position, length);
    m_position += length;
    return true;
}

bool CBodyReader::ReadU32(uint32_t& out)
{
    unsigned char bytes[4];
    if (!ReadRaw(bytes, 4))
        return false;
    out = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool CBodyReader::ReadI32(int32_t& out)
{
    uint32_t value = 0;
    if (!ReadU32(value))
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool CBodyReader::ReadF32(float& out)
{
    return ReadRaw(&out, sizeof(out));
}

bool CBodyReader::ReadF64(double& out)
{
    return ReadRaw(&out, sizeof(out));
}
} // namespace kesh5::relay
