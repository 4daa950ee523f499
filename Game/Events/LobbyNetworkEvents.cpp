#include "Game/Events/LobbyNetworkEvents.h"

namespace
{
// Peers read a count of 20038 as something else; it is sent as 20039.
uint64_t ShiftCount(uint64_t count)
{
    return count == SSendingPlayerInfo::kShiftedCount ? count + 1 : count;
}
} // namespace

void SSendingPlayerInfo::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadString(name);
    reader.ReadString(map);
    reader.ReadString(quibDecal);
    reader.ReadString(profileSkin);
    reader.ReadString(projectileSkin);
    reader.ReadString(clanId);
    uint32_t reserved32 = 0;
    uint8_t reserved8 = 0;
    reader.ReadU32(reserved32);
    reader.ReadU64(wins);
    reader.ReadU64(cardWins);
    reader.ReadU64(standardWins);
    reader.ReadU64(losses);
    reader.ReadU64(cardLosses);
    reader.ReadU64(standardLosses);
    reader.ReadU64(battleScore);
    reader.ReadFlag(privateMatch);
    reader.ReadU8(reserved8);
    reader.ReadU32(reserved32);
    reader.ReadU32(reserved32);
    reader.ReadU32(reserved32);
    // An older card ends here.
    if (!reader.IsAtEnd())
    {
        reader.ReadU32(networkType);
        reader.ReadU32(avatar);
        reader.ReadString(accountId);
        reader.ReadU64(medallions);
        reader.ReadString(analyticsUserId);
        reader.ReadString(globalId);
    }
    reader.ReadStringList(towerSkins, kMaxTowerSkins);
}

void SSendingPlayerInfo::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteString(name);
    writer.WriteString(map);
    writer.WriteString(quibDecal);
    writer.WriteString(profileSkin);
    writer.WriteString(projectileSkin);
    writer.WriteString(clanId);
    writer.WriteU32(0);
    writer.WriteU64(wins);
    writer.WriteU64(cardWins);
    writer.WriteU64(standardWins);
    writer.WriteU64(losses);
    writer.WriteU64(cardLosses);
    writer.WriteU64(standardLosses);
    writer.WriteU64(ShiftCount(battleScore));
    writer.WriteFlag(privateMatch);
    writer.WriteU8(0);
    writer.WriteU32(0);
    writer.WriteU32(0);
    writer.WriteU32(0);
    writer.WriteU32(networkType);
    writer.WriteU32(avatar);
    writer.WriteString(accountId);
    writer.WriteU64(ShiftCount(medallions));
    writer.WriteString(analyticsUserId);
    writer.WriteString(globalId);
    writer.WriteStringList(towerSkins);
}

void SOpponentSelectedTower::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(slot);
    reader.ReadU64(towerType);
}

void SOpponentSelectedTower::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(slot);
    writer.WriteU64(towerType);
}

void SOpponentDeselectedTower::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(slot);
}

void SOpponentDeselectedTower::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(slot);
}

void SOpponentReadyStatus::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadFlag(ready);
}

void SOpponentReadyStatus::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteFlag(ready);
}

void SChangeGameMode::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(gameMode);
}

void SChangeGameMode::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(gameMode);
}

void SChangeMap::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadString(map);
}

void SChangeMap::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteString(map);
}

void SSharedBonusTowerRollComplete::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU64(towerType);
}

void SSharedBonusTowerRollComplete::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU64(towerType);
}

void SOpponentLobbyLoaded::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(roomIndex);
    reader.ReadString(accountId);
    reader.ReadString(roomName);
}

void SOpponentLobbyLoaded::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(roomIndex);
    writer.WriteString(accountId);
    writer.WriteString(roomName);
}

void SReconnectedMatch::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadFlag(accepted);
    reader.ReadFlag(opponentConnected);
}

void SReconnectedMatch::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteFlag(accepted);
    writer.WriteFlag(opponentConnected);
}

void SPrivateMatchHostData::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadString(ruleSet);
    reader.ReadStringList(roomNames);
    reader.ReadString(map);
    reader.ReadFlag(lobbyState);
    reader.ReadFlag(powerGlobalCooldown);
    reader.ReadFlag(canRollLottery);
}

void SPrivateMatchHostData::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteString(ruleSet);
    writer.WriteStringList(roomNames);
    writer.WriteString(map);
    writer.WriteFlag(lobbyState);
    writer.WriteFlag(powerGlobalCooldown);
    writer.WriteFlag(canRollLottery);
}

void SCannedChatMessage::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(pack);
    reader.ReadU32(message);
}

void SCannedChatMessage::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(pack);
    writer.WriteU32(message);
}

void SOpponentSelectedCards::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadStringList(cards);
}

void SOpponentSelectedCards::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteStringList(cards);
}

void SSpectatorJoinResponse::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(value);
    reader.ReadFlag(joined);
    reader.ReadFlag(matchFinished);
}

void SSpectatorJoinResponse::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(value);
    writer.WriteFlag(joined);
    writer.WriteFlag(matchFinished);
}

void SRematchReady::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadString(matchId);
}

void SRematchReady::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteString(matchId);
}

void SSpectatorStats::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(views);
    reader.ReadU32(likes);
}

void SSpectatorStats::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(views);
    writer.WriteU32(likes);
}

void SOpponentSelectedPower::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(slot);
    reader.ReadU64(powerType);
}

void SOpponentSelectedPower::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(slot);
    writer.WriteU64(powerType);
}

void SOpponentRoomCRC::Deserialise(CNetworkEventReader& reader)
{
    SNetworkEventData::Deserialise(reader);
    reader.ReadU32(crc);
}

void SOpponentRoomCRC::Serialise(CNetworkEventWriter& writer) const
{
    SNetworkEventData::Serialise(writer);
    writer.WriteU32(crc);
}
