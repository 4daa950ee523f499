#pragma once

// Messages the relay tests send through the legacy road: tickets, and numbered game messages that
// show any damage done on the way.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"

namespace RelayTestMessages
{
// A ticket carrying the checksum the match-maker gave its player.
inline CNetworkMessage Ticket(uint32_t slot, const std::string& matchId, uint32_t checksum)
{
    CNetworkMessage message;
    message.Add("TKT");
    message.Add(checksum);
    message.Add(slot);
    message.Add(30.0);
    message.Add(6.0);
    message.Add(0);
    message.Add(matchId);
    return message;
}

inline CNetworkMessage Ticket(uint32_t slot, const std::string& matchId)
{
    CNetworkMessage message;
    message.Add("TKT");
    // The match checksum: the standard CRC-32 of the match id.
    message.Add(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(matchId.data()), matchId.size())));
    message.Add(slot);
    message.Add(30.0);
    message.Add(6.0);
    message.Add(0);
    message.Add(matchId);
    return message;
}

// Filler lengths vary with the number so that a message cut or joined with its neighbour shows.
struct SFillerSize
{
    size_t shortest = 20;
    size_t spread = 200;
};

inline size_t FillerLength(uint32_t number, SFillerSize size)
{
    return size.shortest + number % size.spread;
}

// A game message that shows any damage: its number, the number's complement and a filler that
// holds no 'F', so no finish code can appear in it by chance.
inline CNetworkMessage Numbered(uint32_t number, SFillerSize size = {})
{
    CNetworkMessage message;
    message.Add("GE");
    message.Add(number);
    message.Add(~number);
    std::string filler(FillerLength(number, size), 'a');
    for (size_t i = 0; i < filler.size(); ++i)
        filler[i] = static_cast<char>('a' + (number + i) % 5);
    message.Add(filler);
    return message;
}

inline bool ReadNumbered(CNetworkMessage message, uint32_t& number, SFillerSize size = {})
{
    std::string tag;
    uint32_t complement = 0;
    std::string filler;
    if (!message.Retrieve(&tag) || tag != "GE" || !message.Retrieve(&number) || !message.Retrieve(&complement) ||
        !message.Retrieve(&filler) || complement != ~number || filler.size() != FillerLength(number, size))
        return false;
    for (size_t i = 0; i < filler.size(); ++i)
        if (filler[i] != static_cast<char>('a' + (number + i) % 5))
            return false;
    return message.GetReadPosition() == message.GetLength();
}

inline std::string TagOf(CNetworkMessage message)
{
    std::string tag;
    message.Retrieve(&tag);
    return tag;
}

// The next message the other player sent (or the relay's notice of it), passing over the relay's
// answers to the ticket ("TKR") and its spectator counters ("SSM"), which come unasked.
inline bool PollFromPlayer(CLegacyNetworkQueue& queue, CNetworkMessage& out)
{
    while (queue.Poll(out))
    {
        const std::string tag = TagOf(out);
        if (tag != "TKR" && tag != "SSM")
            return true;
    }
    return false;
}
} // namespace RelayTestMessages
