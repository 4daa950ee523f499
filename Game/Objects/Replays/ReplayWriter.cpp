#include "Game/Objects/Replays/ReplayWriter.h"

#include <cstring>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace
{
void PutLittleU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutLittleDouble(std::string& out, double value)
{
    uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value));
    std::memcpy(&bits, &value, sizeof(bits));
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}
} // namespace

Replays::CReplayWriter::CReplayWriter(std::string headerText, uint32_t headerValue)
    : m_sHeaderText(std::move(headerText)), m_HeaderValue(headerValue)
{
}

void Replays::CReplayWriter::AddRecord(double time, uint32_t player, const CNetworkMessage& message)
{
    const std::vector<unsigned char>& body = message.GetBuffer();
    PutLittleDouble(m_Records, time);
    PutLittleU32(m_Records, player);
    PutLittleU32(m_Records, static_cast<uint32_t>(body.size()));
    m_Records.append(body.begin(), body.end());
    ++m_RecordCount;
}

std::string Replays::CReplayWriter::GetBytes(int64_t count) const
{
    std::string out;
    PutLittleU32(out, static_cast<uint32_t>(m_sHeaderText.size()));
    out += m_sHeaderText;
    PutLittleU32(out, m_HeaderValue);
    PutLittleU32(out, count >= 0 ? static_cast<uint32_t>(count) : m_RecordCount);
    out += m_Records;
    return out;
}

std::string Replays::CReplayWriter::WriteRecordingFile(const std::string& metadataJSON, const std::string& recording)
{
    const nlohmann::json metadata = nlohmann::json::parse(metadataJSON, nullptr, false);
    if (!metadata.is_object())
    {
        LOG_ERROR("CReplayWriter: the recording's metadata is no JSON object");
        return {};
    }
    std::string compressed;
    if (!compress(std::vector<char>(recording.begin(), recording.end()), compressed))
    {
        LOG_ERROR("CReplayWriter: the recording of %zu bytes did not compress", recording.size());
        return {};
    }
    const nlohmann::json file = {{"metadata", {{"metadata", metadata}}}, {"replay", base64_encode(compressed)}};
    return file.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
