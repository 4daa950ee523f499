#pragma once

#include <string>

#include "Game/Objects/Profile/PlayerStats.h"

class CGameSystemPointers;
struct BRError;
struct BRResponseStorageSaveBuffer;

// Every player's public statistics, published as the public file "PublicProfile.save" of their
// online account and downloaded by other players by account id. Main thread only.
namespace NPlayerStats
{
constexpr const char* c_sPublicProfileFile = "PublicProfile.save";
constexpr float c_fPublicProfileVersion = 1.0f;

// The file's text: {"version":1.0,"":record}.
std::string WritePlayerStats(const SPlayerStats& stats);
// Reads the file's text into the record (fields not in the text keep their values); false when
// the text is not such a document.
bool ReadPlayerStats(const std::string& text, SPlayerStats& stats);

// Uploads the record as the signed-in player's public file; does nothing while signed out or
// offline (the record is not kept for later).
void SendPlayerStatsToServer(CGameSystemPointers* pointers, SPlayerStats stats);
// Completion of that upload: a failure is logged, nothing is retried.
void PlayerStatsUploadCallback(const BRError* error, BRResponseStorageSaveBuffer response);

// Asks for another player's record. The answer is always exactly one CPlayerStatsReceivedEvent:
// during the call for an empty id or a download that cannot start, otherwise in a later frame.
void SendPlayerStatsRequest(CGameSystemPointers* pointers, std::string id, std::string source);
// Completion of that download, with the file client's success flag, folder, file name and error.
void PlayerStatsPacketReceived(CGameSystemPointers* pointers, std::string id, std::string source, bool success,
                               const std::string& folder, const std::string& fileName, const BRError* error);
} // namespace NPlayerStats
