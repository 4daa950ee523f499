// Feeds arbitrary bytes to the recording reader as a downloaded replay, then plays, restarts and
// plays the pair again: no length, count or time in the file may make it read past its bytes,
// allocate without bound or stall the release of its messages.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/SpectateClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto replay = std::make_shared<Replays::CReplay>();
    replay->bytes.assign(reinterpret_cast<const char*>(data), size);
    auto clients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
    (*clients)[1].SetPlayerID(1);
    for (Replays::CSpectateClient& client : *clients)
        client.SetSpectateMode(Replays::CSpectateClient::eSpectateMode_Replay);
    Replays::CSpectateClient::DigestReplay(clients, replay);
    for (Replays::CSpectateClient& client : *clients)
    {
        client.GetHighestRound();
        const size_t queued = client.GetPendingCount() + client.GetPlayedCount();
        // Stamps are kept in order, so a clock past the newest releases everything at once.
        client.Process(0.016f, client.GetMostRecentMessageTime());
        if (client.GetPendingCount() != 0)
            std::abort();
        client.ResetGame();
        if (client.GetPendingCount() != queued || client.GetPlayedCount() != 0)
            std::abort();
        client.Process(4.0f, 1.0e30f);
    }
    return 0;
}
