#pragma once

#include <cstdint>
#include <map>
#include <string>

// One message of the player's clan chat: the service's envelope gives id, sender and receive
// time, the JSON body ("type", "text", "name", "rank") the rest.
class CChatMessage
{
public:
    // What kind of line the chat shows; each has a fixed name, the body's "type".
    enum eChatMessageType : int32_t
    {
        eCHAT_Invalid = 0,          // "invalid": an unreadable body or an unknown type
        eCHAT_Regular = 1,          // "regular": a player's typed line
        eCHAT_AnnouncePositive = 2, // "positive_announce": joins, acceptances, grants, a new owner
        eCHAT_AnnounceNeutral = 3,  // "neutral_announce": leaves, permissions taken away
        eCHAT_AnnounceNegative = 4, // "negative_announce": a member removed
        eCHAT_BasicUnlock = 5,      // "basic_unlock": a purchase that unlocks content
        eCHAT_SpecialUnlock = 6,    // "special_unlock": shown when received
        eCHAT_ReplayShare = 7,      // "lmo_replay": the text is a replay record
        eCHAT_System = 8,           // "system": shown centred, without name and time
    };

    CChatMessage() { InitTypeMap(); }
    // An outgoing message: no id or sender, both times 0.
    CChatMessage(eChatMessageType type, const std::string& senderName, const std::string& text, int32_t rank);
    // A received message: no name, rank -1; the seconds are the milliseconds rounded down.
    CChatMessage(eChatMessageType type, const std::string& text, const std::string& messageID,
                 const std::string& senderID, uint64_t timestampMS, bool leftOffset);

    eChatMessageType GetChatMessageType() const { return m_eType; }
    std::string GetMessageID() const { return m_sMessageID; }
    std::string GetBRID() const { return m_sSenderID; }
    int32_t GetRank() const { return m_iRank; }
    const int64_t& GetTimestamp() const { return m_iTimestamp; }
    uint64_t GetTimestampMS() const { return m_uTimestampMS; }
    std::string GetMessageText() const { return m_sText; }
    std::string GetSenderDisplayName() const { return m_sSenderName; }
    bool GetIsLeftOffset() const { return m_bIsLeftOffset; }

    void SetMessageType(eChatMessageType type) { m_eType = type; }
    void SetSenderDisplayName(const std::string& name) { m_sSenderName = name; }
    void SetSenderRank(int32_t rank) { m_iRank = rank; }
    void SetMessageText(const std::string& text) { m_sText = text; }
    void SetIsLeftOffset(bool left) { m_bIsLeftOffset = left; }

    // The body: {"name","rank","text","type"} written compactly in key order, then a line feed.
    std::string toJSON() const;
    // Reads a body into type, text, name (default "") and rank (default -1); an unknown type is
    // eCHAT_Invalid. False, and nothing changed, for a body that is no JSON or has members of
    // the wrong kinds.
    bool fromJSON(const std::string& body);

    // The type's body name; "invalid" for a value that has none.
    static std::string TypeName(eChatMessageType type);

    static std::map<eChatMessageType, std::string> s_typeToString;
    // Fills the name map on first use.
    static void InitTypeMap();

private:
    eChatMessageType m_eType = eCHAT_Invalid;
    std::string m_sMessageID;
    std::string m_sSenderID;
    std::string m_sSenderName;
    int32_t m_iRank = -1;
    int64_t m_iTimestamp = 0;
    uint64_t m_uTimestampMS = 0;
    std::string m_sText;
    bool m_bIsLeftOffset = false;
};
