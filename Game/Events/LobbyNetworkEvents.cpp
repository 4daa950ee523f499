#include "Game/Events/LobbyNetworkEvents.h"

void SSendingPlayerInfo::StreamCount(CNetworkEventWriter& writer, uint64_t count)
{
    writer.Field(count == kShiftedCount ? count + 1 : count);
}

void SSendingPlayerInfo::StreamCount(CNetworkEventReader& reader, uint64_t& count)
{
    reader.Field(count);
}
