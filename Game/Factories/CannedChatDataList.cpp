#include "Game/Factories/CannedChatDataList.h"

#include <iterator>
#include <memory>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BaseDataListImpl.h"

template class CBaseDataList<SChatPackInfo>;

namespace
{
const std::string kChatMessageTypeNames[] = {"Text", "Face"};
const std::string kChatLocationNames[] = {"Lobby", "Game", "Rematch"};
} // namespace

CCannedChatDataList::CCannedChatDataList() : CBaseDataList()
{
    m_ListName = "ChatPacks";
    m_KeyLabel = "Name";
    LoadCategory(kTypeCategory, kChatMessageTypeNames, std::size(kChatMessageTypeNames), eIndexingMode_Enumeration);
    LoadCategory(kLocationCategory, kChatLocationNames, std::size(kChatLocationNames), eIndexingMode_Flag);
}

CCannedChatDataList::~CCannedChatDataList() = default;

SChatPackInfo* CCannedChatDataList::Create(const JSONObject& definition, unsigned int index)
{
    JSON_PropertyReader reader;
    reader.m_pObject = &definition;
    reader.m_bOptional = true;

    // The pack, with its name.
    auto pack = std::make_unique<SChatPackInfo>();
    pack->m_iIndex = static_cast<int>(index);
    try
    {
        reader.Read(pack->m_sName, "PackName");
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("%s: pack %u: %s", m_ListName.c_str(), index, error.what());
        return nullptr;
    }

    // Its messages; a broken one keeps those read before it.
    try
    {
        ReadMessages(definition, *pack);
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("%s: pack %u (%s): %s", m_ListName.c_str(), index, pack->m_sName.c_str(), error.what());
    }
    return pack.release();
}

void CCannedChatDataList::ReadMessages(const JSONObject& definition, SChatPackInfo& pack)
{
    JSON_PropertyReader reader;
    reader.m_pObject = &definition;
    reader.m_bOptional = true;
    JSONArray messages;
    reader.Read(messages, "MessageInfo");

    for (size_t i = 0; i < messages.size(); ++i)
    {
        // An element that is not an object is left out but keeps its position, so the messages
        // after it keep theirs.
        if (!messages[i].is_object())
        {
            LOG_ERROR("%s: pack %d (%s): message %zu is not an object", m_ListName.c_str(), pack.m_iIndex,
                      pack.m_sName.c_str(), i);
            continue;
        }
        const JSONObject& element = messages[i].get_ref<const JSONObject&>();
        JSON_PropertyReader messageReader;
        messageReader.m_pObject = &element;
        messageReader.m_bOptional = true;

        SChatMessageInfo message;
        message.m_uiPackIndex = static_cast<uint32_t>(pack.m_iIndex);
        message.m_uiMessageIndex = static_cast<uint32_t>(i);

        // An unknown type name converts to 0, a text.
        std::string type = "Text";
        messageReader.Read(type, "Type");
        message.m_uiType = static_cast<uint32_t>(StringToFlag(kTypeCategory, type));

        messageReader.Read(message.m_sData, "MessageData");

        // Unknown location names add nothing; without the key the message goes everywhere.
        unsigned long long locations = SChatMessageInfo::kEveryLocation;
        messageReader.Read(locations, "Location", *this, kLocationCategory);
        message.m_uiLocations = static_cast<uint32_t>(locations);

        pack.m_vMessages.push_back(std::move(message));
    }
}

const SChatMessageInfo* CCannedChatDataList::GetMessageInfo(unsigned int packIndex, unsigned int messageIndex)
{
    // The pack at that position of the list.
    const SChatPackInfo* pack = GetInfo(packIndex);
    if (pack == nullptr)
    {
        const std::string message =
            StringHelper::Format("CCannedChatDataList::GetInfo() - Chat Pack with index %u not found.", packIndex);
        BR_ASSERT(false, message.c_str());
        return nullptr;
    }

    // The message within it.
    if (messageIndex >= pack->m_vMessages.size())
    {
        const std::string message =
            StringHelper::Format("CCannedChatDataList::GetInfo() - _uiMessageIndex (%u) out of bounds in Chat Pack %s",
                                 messageIndex, pack->m_sName.c_str());
        BR_ASSERT(false, message.c_str());
        return nullptr;
    }

    // Found.
    return &pack->m_vMessages[messageIndex];
}
