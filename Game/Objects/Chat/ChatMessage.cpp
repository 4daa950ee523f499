#include "Game/Objects/Chat/ChatMessage.h"

#include <memory>
#include <sstream>

#include <json/json.h>

std::map<CChatMessage::eChatMessageType, std::string> CChatMessage::s_typeToString;

void CChatMessage::InitTypeMap()
{
    if (!s_typeToString.empty())
        return;
    s_typeToString = {
        {eCHAT_Invalid, "invalid"},
        {eCHAT_Regular, "regular"},
        {eCHAT_AnnouncePositive, "positive_announce"},
        {eCHAT_AnnounceNeutral, "neutral_announce"},
        {eCHAT_AnnounceNegative, "negative_announce"},
        {eCHAT_BasicUnlock, "basic_unlock"},
        {eCHAT_SpecialUnlock, "special_unlock"},
        {eCHAT_ReplayShare, "lmo_replay"},
        {eCHAT_System, "system"},
    };
}

CChatMessage::CChatMessage(eChatMessageType type, const std::string& senderName, const std::string& text, int32_t rank)
    : m_eType(type), m_sSenderName(senderName), m_iRank(rank), m_sText(text)
{
    InitTypeMap();
}

CChatMessage::CChatMessage(eChatMessageType type, const std::string& text, const std::string& messageID,
                           const std::string& senderID, uint64_t timestampMS, bool leftOffset)
    : m_eType(type), m_sMessageID(messageID), m_sSenderID(senderID),
      m_iTimestamp(static_cast<int64_t>(timestampMS / 1000)), m_uTimestampMS(timestampMS), m_sText(text),
      m_bIsLeftOffset(leftOffset)
{
    InitTypeMap();
}

std::string CChatMessage::TypeName(eChatMessageType type)
{
    InitTypeMap();
    const auto found = s_typeToString.find(type);
    return found == s_typeToString.end() ? std::string("invalid") : found->second;
}

std::string CChatMessage::toJSON() const
{
    Json::Value body(Json::objectValue);
    body["type"] = TypeName(m_eType);
    body["text"] = m_sText;
    body["name"] = m_sSenderName;
    body["rank"] = m_iRank;
    // Compact, members in key order, a line feed at the end: the form peers have always sent.
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, body) + "\n";
}

bool CChatMessage::fromJSON(const std::string& body)
{
    // 1. The body parsed, comments allowed.
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors) || !root.isObject())
        return false;
    // 2, 3. The members, each of its kind.
    const auto text = [&root](const char* key, std::string& out)
    {
        if (!root.isMember(key))
            return true;
        if (!root[key].isString())
            return false;
        out = root[key].asString();
        return true;
    };
    std::string type;
    std::string message;
    std::string name;
    int32_t rank = -1;
    if (!text("type", type) || !text("text", message) || !text("name", name))
        return false;
    if (root.isMember("rank"))
    {
        if (!root["rank"].isInt())
            return false;
        rank = root["rank"].asInt();
    }
    // 4. The type by its name.
    InitTypeMap();
    eChatMessageType found = eCHAT_Invalid;
    for (const auto& [value, typeName] : s_typeToString)
    {
        if (typeName == type)
        {
            found = value;
            break;
        }
    }
    // 5. Stored; the envelope's fields stay.
    m_eType = found;
    m_sText = message;
    m_sSenderName = name;
    m_iRank = rank;
    return true;
}
