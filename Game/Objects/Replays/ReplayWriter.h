#pragma once

#include <cstdint>
#include <string>

class CNetworkMessage;

namespace Replays
{
// Writes a recorded match in the form the relay keeps and CSpectateClient::DigestReplay reads: a
// header text, a header value, the record count, then per record its time (seconds, a double),
// the sending player's index and the message's bytes, all little-endian. Records stay in the
// order they were added, which is the order they are played back.
class CReplayWriter
{
public:
    explicit CReplayWriter(std::string headerText = "kesh5", uint32_t headerValue = 0);

    // One message a player sent at the time.
    void AddRecord(double time, uint32_t player, const CNetworkMessage& message);
    uint32_t GetRecordCount() const { return m_RecordCount; }
    // The whole file; `count` stands in the header for the number of records when given, so a
    // test can write a file that claims more than it holds.
    std::string GetBytes(int64_t count = -1) const;

    // A recording shipped as a file of its own, as the challenges and the new player's ghost are:
    // {"metadata": {"metadata": <the match's metadata>}, "replay": base64 of the zlib-compressed
    // recording}, keys sorted and no white space, so the same match gives the same bytes. Empty,
    // logged, when the metadata is no JSON object or the compression fails.
    static std::string WriteRecordingFile(const std::string& metadataJSON, const std::string& recording);

private:
    std::string m_sHeaderText;
    uint32_t m_HeaderValue = 0;
    uint32_t m_RecordCount = 0;
    std::string m_Records;
};
} // namespace Replays
