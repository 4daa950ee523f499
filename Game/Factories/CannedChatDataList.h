#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Factories/BaseDataList.h"
#include "Game/Utilities/FlagStringConvertor.h"

// One canned-chat message. Players exchange a message as the pair (pack index, message index),
// so both clients must load the same pack files in the same order.
struct SChatMessageInfo
{
    // Values of m_uiType.
    static constexpr uint32_t kTypeText = 0;
    static constexpr uint32_t kTypeFace = 1;
    // m_uiLocations of a message whose file does not say where it is offered.
    static constexpr uint32_t kEveryLocation = 0xFFFFFFFFu;

    uint32_t m_uiPackIndex = 0;
    uint32_t m_uiMessageIndex = 0; // its position in the file's "MessageInfo" array
    uint32_t m_uiType = kTypeText;
    // A text's phrase, shown as it stands; a face's base name of its two layout files.
    std::string m_sData;
    // Where it is offered: the OR of the location names' values (Lobby 1, Game 2, Rematch 4).
    uint32_t m_uiLocations = kEveryLocation;
};

// A canned-chat pack, one per pack file.
struct SChatPackInfo
{
    int m_iIndex = 0;                          // the count of pack files read before this one
    std::string m_sName;                       // the file's "PackName", only for messages about the pack
    std::vector<SChatMessageInfo> m_vMessages; // in file order
};

// The canned-chat packs, read once at start-up from "Assets/JSON/ChatPacks/" and read-only
// afterwards. Packs are filed under their "Name", else under their file's base name; the chat
// looks them up by position. Main thread.
class CCannedChatDataList : public CBaseDataList<SChatPackInfo>, public CFlagStringConvertor
{
public:
    // The convertor's name tables: a message's "Type" (an enumeration) and its "Location" names
    // (flags).
    static constexpr unsigned int kTypeCategory = 0;
    static constexpr unsigned int kLocationCategory = 1;

    CCannedChatDataList();
    ~CCannedChatDataList() override;

    // A pack from one pack file's object, filed with the running index; null when its name is
    // not a text. A key of the wrong kind later on is logged and ends the pack where it is.
    SChatPackInfo* Create(const JSONObject& definition, unsigned int index) override;

    using CBaseDataList::GetInfo;
    // Message messageIndex of the pack at list position packIndex; null (asserted) when the pack
    // or the message is not there, as when a peer has other pack files.
    const SChatMessageInfo* GetMessageInfo(unsigned int packIndex, unsigned int messageIndex);

private:
    // Appends the messages of the "MessageInfo" array, in order; throws on a key of the wrong kind.
    void ReadMessages(const JSONObject& definition, SChatPackInfo& pack);
};
