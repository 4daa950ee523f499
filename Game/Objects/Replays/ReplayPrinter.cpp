#include "Game/Objects/Replays/ReplayPrinter.h"

#include <cstring>
#include <memory>

#include <json/json.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/NetworkMessageTranslator.h"

namespace Replays
{
namespace
{
// A cursor over a recording; every read says whether the bytes held it.
class CRecordingCursor
{
public:
    explicit CRecordingCursor(const std::string& bytes) : m_Bytes(bytes) {}
    template <typename T> bool Read(T& value)
    {
        if (m_Bytes.size() - m_At < sizeof(T))
            return false;
        std::memcpy(&value, m_Bytes.data() + m_At, sizeof(T));
        m_At += sizeof(T);
        return true;
    }
    bool Take(size_t count, std::string& out)
    {
        if (m_Bytes.size() - m_At < count)
            return false;
        out.assign(m_Bytes, m_At, count);
        m_At += count;
        return true;
    }

private:
    const std::string& m_Bytes;
    size_t m_At = 0;
};

// The kind a relay message is delivered as, else the tag it starts with, else nothing.
std::string EventNameOf(const std::string& body)
{
    CNetworkMessage message;
    for (const char byte : body)
        message.Add(static_cast<unsigned char>(byte));
    eNetworkEventType kind{};
    if (GetEventTypeForMessage(kind, message))
        return GetNetworkEventName(kind);
    std::string tag;
    if (message.Retrieve(&tag))
        return CReplayPrinter::ToReadable(tag);
    return std::string();
}
} // namespace

CReplayPrinter::CReplayPrinter(std::string replayID)
    : m_pDocument(std::make_unique<Json::Value>(Json::objectValue)),
      m_pMessage(std::make_unique<Json::Value>(Json::objectValue))
{
    (*m_pDocument)["replay_id"] = replayID;
    (*m_pDocument)["messages"] = Json::Value(Json::arrayValue);
}

CReplayPrinter::~CReplayPrinter() = default;

// --- One message ---

void CReplayPrinter::NewMessage(const std::string& eventName)
{
    *m_pMessage = Json::Value(Json::objectValue);
    UpdateEventname(eventName);
}

void CReplayPrinter::UpdateEventname(const std::string& eventName)
{
    if (!eventName.empty())
        (*m_pMessage)["eventname"] = eventName;
}

void CReplayPrinter::SetMessageMetadata(double time, unsigned int playerID)
{
    (*m_pMessage)["time"] = time;
    (*m_pMessage)["player_id"] = playerID;
}

void CReplayPrinter::SetRawData(std::string& hex, std::string readable)
{
    (*m_pMessage)["raw_hex"] = hex;
    (*m_pMessage)["raw_readable"] = readable;
}

void CReplayPrinter::NextMessage()
{
    (*m_pDocument)["messages"].append(*m_pMessage);
    *m_pMessage = Json::Value(Json::objectValue);
}

// --- Output ---

std::string CReplayPrinter::GetText() const
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    // Bytes of a broken recording are shown, never refused.
    builder["emitUTF8"] = false;
    return Json::writeString(builder, *m_pDocument);
}

std::string CReplayPrinter::GetFileName() const
{
    std::string safe = (*m_pDocument)["replay_id"].asString();
    for (char& c : safe)
    {
        const bool kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!kept)
            c = '_';
    }
    if (safe.empty())
        safe = "_";
    return StringHelper::Format("%s.replayscript", safe.c_str());
}

void CReplayPrinter::Print(CBaseFileIO* files) const
{
    if (files == nullptr)
        return;
    const std::string name = GetFileName();
    std::unique_ptr<IFile> file = files->OpenFile(name, files->m_documentPolicy, eFileOpenMode_Write);
    if (file == nullptr)
        return;
    file->WriteString(GetText(), IFile::eWriteSync_Force);
    file->Close(IFile::eWriteSync_Force);
}

bool CReplayPrinter::AddRecording(const std::string& bytes)
{
    CRecordingCursor cursor(bytes);
    uint32_t headerLength = 0;
    std::string header;
    uint32_t headerValue = 0;
    uint32_t count = 0;
    if (!cursor.Read(headerLength) || !cursor.Take(headerLength, header) || !cursor.Read(headerValue) ||
        !cursor.Read(count))
    {
        LOG_ERROR("The recording's header is broken");
        return false;
    }
    for (uint32_t record = 0; record < count; ++record)
    {
        double time = 0.0;
        uint32_t player = 0;
        uint32_t length = 0;
        std::string body;
        if (!cursor.Read(time) || !cursor.Read(player) || !cursor.Read(length) || !cursor.Take(length, body))
        {
            LOG_ERROR("The recording ends inside record %u of %u", record, count);
            return false;
        }
        NewMessage(EventNameOf(body));
        SetMessageMetadata(time, player);
        std::string hex = ToHex(body);
        SetRawData(hex, ToReadable(body));
        NextMessage();
    }
    return true;
}

std::string CReplayPrinter::ToHex(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char byte : bytes)
    {
        const auto value = static_cast<unsigned char>(byte);
        hex += kDigits[value >> 4];
        hex += kDigits[value & 0x0F];
    }
    return hex;
}

std::string CReplayPrinter::ToReadable(const std::string& bytes)
{
    std::string readable = bytes;
    for (char& c : readable)
    {
        const auto value = static_cast<unsigned char>(c);
        if (value < 0x20 || value > 0x7E)
            c = '.';
    }
    return readable;
}
} // namespace Replays
