#include "Framework/NewFramework/Social/FacebookInterface.h"

std::string CFacebookInterface::GetPublicPlayerName() const
{
    const SSocialPlayerData player = GetLocalPlayerData();
    return player.firstName + " " + player.lastName;
}

SPrivateGameReqData CFacebookInterface::GetPlayerDetails(const std::string& id) const
{
    SPrivateGameReqData details;
    details.playerId = id;
    details.interfaceType = PRIVATE_GAME_FACEBOOK;
    details.joinedAtStartup = true;
    if (id.size() < m_sInterfaceTag.size())
    {
        details.playerName = " ";
        return details;
    }
    const SSocialPlayerData player = GetFriendInfo(id.substr(m_sInterfaceTag.size()));
    details.playerName = player.firstName + " " + player.lastName;
    return details;
}

CFacebookInterface* CreateSocialInterface()
{
    return new CFacebookInterface();
}
