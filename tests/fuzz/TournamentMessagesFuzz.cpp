// Feeds arbitrary bytes to the tournament channel's reader as a read of messages: the bytes are
// cut into messages (type, sender, time and body taken from the bytes) and filed and replayed
// into a started tournament, whose rules stay within their bounds whatever the bodies say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessagePubSub.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Settings/TournamentSettings.h"

namespace
{
using Tournament::Tournament_PubSub;

// The types the channel knows, and a few it does not.
constexpr uint64_t kTypes[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1051, 1052, 1098, 1099,
                               1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1201, 1301, 1009, 1100};
const char* const kSenders[] = {"c", "p1", "p2", "p3", "p4", "services", ""};

Tournament::STournamentData StartedTournament()
{
    Tournament::STournamentData data("T1");
    data.creator = "c";
    data.rules.maxPlayers = 4;
    data.rules.minPlayers = 2;
    data.rules.mapsPerGame = 3;
    data.state.startAt = 1000;
    data.players = {"p1", "p2", "p3", "p4"};
    for (const std::string& id : data.players)
        data.activePlayers[id] = true;
    return data;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tournament::Settings::sServiceAccountId = "services";
    std::vector<BRResponsePubsubUserReadChannelMessage> messages;
    // Each message: a header byte of type and sender, a time byte, then a body up to a 0xFF byte.
    size_t at = 0;
    uint64_t id = 0;
    while (at + 2 <= size && messages.size() < 64)
    {
        BRResponsePubsubUserReadChannelMessage message;
        message.type = kTypes[data[at] % (sizeof(kTypes) / sizeof(kTypes[0]))];
        message.sender = kSenders[(data[at] >> 5) % (sizeof(kSenders) / sizeof(kSenders[0]))];
        message.createdAt = 900 + static_cast<uint64_t>(data[at + 1]) * 10;
        message.id = "m" + std::to_string(++id);
        at += 2;
        while (at < size && data[at] != 0xFF)
            message.messageData.payload.push_back(static_cast<char>(data[at++]));
        ++at;
        messages.push_back(std::move(message));
    }

    Tournament::STournamentData record = StartedTournament();
    Tournament_PubSub::ApplyReadMessages(record, messages, 5000, 5000);
    // A second read of the same messages (as from an inclusive cursor) and a later replay.
    Tournament_PubSub::ApplyReadMessages(record, messages, 5000, 9000);
    if (record.rules.IsValid() && record.bracket.rounds.size() > Tournament_PubSub::kMaxRounds)
        std::abort();
    (void)record.GetTournamentWinner();
    (void)record.bracket.PrettyString();
    return 0;
}
