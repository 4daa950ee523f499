#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"

#include "Game/Objects/Chat/ChatSystemManager.h"

std::vector<std::string> CGuildInfoSubScreen::GetBackBlockingSubScreens()
{
    return {"GuildOptionsScreen", "GuildSymbolCreatorScreen", "TextInputScreen", "PlayerStatsScreen"};
}

void CGuildInfoSubScreen::SendChatMessage(CChatSystemManager* chat, CChatMessage::eChatMessageType type,
                                          const std::string& senderName, const std::string& text, int32_t rank)
{
    ::SendChatMessage(chat, type, senderName, text, rank);
}

void SendChatMessage(CChatSystemManager* chat, CChatMessage::eChatMessageType type, const std::string& senderName,
                     const std::string& text, int32_t rank)
{
    if (chat == nullptr)
        return;
    std::string scratch;
    chat->SendChatMessage(scratch, CChatMessage(type, senderName, text, rank));
}
