#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kesh5::relay
{
// A message body: a tag (32-bit length, bytes) and the fields after it.
class CBodyReader
{
public:
    explicit CBodyReader(const std::string& body) : m_body(body) {}
    bool ReadString(std::string& out);
    bool ReadU32(uint32_t& out);
    bool ReadI32(int32_t& out);
    bool ReadF32(float& out);
    bool ReadF64(double& out);

private:
    bool ReadRaw(void* out, size_t width);
    const std::string& m_body;
    size_t m_position = 0;
};
} // namespace kesh5::relay
