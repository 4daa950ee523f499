#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/Core/Message/RingBuffer.h"

inline void PutText(tPacketReceiveBuffer& ring, const std::string& text)
{
    ring.PutMulti(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

inline std::string BodyText(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

inline std::string RingText(tPacketReceiveBuffer& ring)
{
    std::string text;
    size_t offset = ring.GetReadOffset();
    ring.SetReadOffset(0);
    unsigned char byte = 0;
    while (ring.Read(byte).iStatus == tPacketReceiveBuffer::STATUS_DONE)
        text.push_back(static_cast<char>(byte));
    ring.SetReadOffset(offset);
    return text;
}
