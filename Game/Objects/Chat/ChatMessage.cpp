#include "Game/Objects/Chat/ChatMessage.h"

CChatMessage::CChatMessage(eChatMessageType type, const std::string& senderName, const std::string& text, int rank)
    : m_eType(type), m_sSenderName(senderName), m_sText(text), m_iRank(rank)
{
}
