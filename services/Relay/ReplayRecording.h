#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kesh5::relay
{
// One message of a recorded match: when it passed the relay (seconds since the match's first
// ticket), whose it is (0 or 1), and its body exactly as the player's framing carried it.
struct SReplayRecord
{
    double time = 0.0;
    uint32_t playerIndex = 0;
    std::string body;
};

// A recorded match as the game reads it back: a header text and value (the game skips both; the
// relay writes the match id and the record count's format version) and the records in order.
struct SReplay
{
    std::string headerText;
    uint32_t headerValue = 0;
    std::vector<SReplayRecord> records;
};

// The file's bytes: little-endian 32-bit lengths and counts, each record's time a 64-bit double.
std::string EncodeReplay(const SReplay& replay);
// Reads a file back; none when a length runs past the end or a body is empty. Trailing bytes
// are ignored, as the game ignores them.
std::optional<SReplay> DecodeReplay(const std::string& bytes);

// Writes the bytes beside `path` and renames them into place once synced, so a reader never sees
// half a recording; false (with the reason) when the folder cannot take it.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

// The same, but never over a file already at `path`: false (with the reason) when there is one.
bool WriteNewFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

// Removes the oldest recordings ("*.replay" files, by modification time, then by name) of the
// folder until at most `keep` remain; answers how many went, and the first failure's reason in
// `error`. Other files are left alone.
size_t PruneRecordings(const std::string& folder, size_t keep, std::string& error);

// The file name of a match's recording: the match id when it is made of letters, digits, '_'
// and '-' (at most 128 of them), else the hex of its checksum, so a client's id never names a
// path outside the folder.
std::string ReplayFileName(const std::string& matchId, uint32_t checksum);
} // namespace kesh5::relay
