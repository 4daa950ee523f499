#include "Game/Screens/Generic/Menu/Lobby/LobbyChat.h"

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Objects/Chat/CannedChatMessageDisplay.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"

CLobbyChat::CLobbyChat(CGameSystemPointers* pointers, CBasePositionableObject* parent,
                       ECannedChatLocation::Enum location, const SPlacement& placement)
{
    m_pGroup = new CBasePositionableObject();
    if (parent)
        m_pGroup->SetParent(parent);
    if (!pointers)
        return;
    for (int player = 0; player < 2; ++player)
    {
        // Player 1's speech comes from the right-hand side.
        auto* display = new CCannedChatMessageDisplay(pointers, player == 0, false);
        display->SetXY(player == 0 ? placement.player0 : placement.player1);
        display->SetEnabled(false);
        display->SetParent(m_pGroup);
        m_Displays[static_cast<size_t>(player)] = display;
    }
    m_pChoices = new CCannedChatChoices(pointers, location, false, false);
    m_pChoices->SetXY(placement.choices);
    m_pChoices->SetParent(m_pGroup);
}

CLobbyChat::~CLobbyChat()
{
    m_pGroup->DeleteChildren();
    delete m_pGroup; // leaves its parent
}

void CLobbyChat::SetDisplaysEnabled(bool enabled)
{
    for (CCannedChatMessageDisplay* display : m_Displays)
        if (display)
            display->SetEnabled(enabled);
}

void CLobbyChat::SetChoicesEnabled(bool enabled)
{
    if (m_pChoices && m_pChoices->IsEnabled() != enabled)
        m_pChoices->SetEnabled(enabled);
}

void CLobbyChat::ShowPending(SLobbyData& lobby)
{
    for (int player = 0; player < 2; ++player)
    {
        if (!lobby.GetHasPendingPlayerCannedChatMessage(player))
            continue;
        const auto message = lobby.GetPendingPlayerCannedChatMessage(player);
        if (CCannedChatMessageDisplay* display = m_Displays[static_cast<size_t>(player)])
            display->ShowMessage(message.first, message.second);
    }
    lobby.ClearPendingPlayerCannedChatMessages();
}

bool CLobbyChat::Input(const SGameTime& time)
{
    if (!m_pChoices || !m_pChoices->IsEnabled())
        return false;
    m_pChoices->Input(time);
    return m_pChoices->IsOpen();
}

bool CLobbyChat::Close()
{
    if (!m_pChoices || !m_pChoices->IsOpen())
        return false;
    m_pChoices->Close();
    return true;
}

CCannedChatMessageDisplay* CLobbyChat::GetDisplay(int player) const
{
    return player == 0 || player == 1 ? m_Displays[static_cast<size_t>(player)] : nullptr;
}
