#pragma once

#include <cstdint>
#include <string>

// One message of the player's clan chat.
class CChatMessage
{
public:
    // What kind of line the chat shows.
    enum eChatMessageType : int32_t
    {
        eChatMessageType_Text = 0,
        eChatMessageType_HeroSpend = 5, // the player's spend filled the clan's war chest
    };

    CChatMessage() = default;
    CChatMessage(eChatMessageType type, const std::string& senderName, const std::string& text, int rank);

    eChatMessageType GetType() const { return m_eType; }
    const std::string& GetSenderName() const { return m_sSenderName; }
    const std::string& GetText() const { return m_sText; }
    int GetRank() const { return m_iRank; }
    const std::string& GetMessageID() const { return m_sMessageID; }
    void SetMessageID(const std::string& id) { m_sMessageID = id; }
    // The chat server's time of the message; the chat's cursor counts in it.
    uint64_t GetTime() const { return m_uTime; }
    void SetTime(uint64_t time) { m_uTime = time; }

private:
    eChatMessageType m_eType = eChatMessageType_Text;
    std::string m_sSenderName;
    std::string m_sText;
    int m_iRank = -1;
    std::string m_sMessageID;
    uint64_t m_uTime = 0;
};
