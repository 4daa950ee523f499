// Feeds arbitrary bytes to the network event payload readers and to both forms of the message
// translator. The first byte chooses the road: a payload of a kind read straight from the bytes,
// a whole relay message, or a scripted command's JSON record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/NetworkMessageTranslator.h"

namespace
{
// A payload read from the bytes writes itself again no longer than a bounded size: no reader
// may take more than the bytes hold, whatever the counts say.
void FuzzPayloadReader(const uint8_t* data, size_t size)
{
    CNetworkEventReader peek(data, size);
    uint32_t kind = 0;
    peek.ReadU32(kind);
    std::unique_ptr<SNetworkEventData> payload = CreateNetworkEventPayload(kind);
    if (payload == nullptr)
        return;
    CNetworkEventReader reader(data, size);
    payload->Deserialise(reader);
    if (reader.IsRefused())
        return;
    CNetworkEventWriter writer;
    payload->Serialise(writer);
    // Strings may grow by their missing characters (read as zeros), at most 65535 each, and a
    // flag list of n bytes never more than n. A bound far above any honest payload.
    if (writer.GetBytes().size() > 64 + size * 65536)
        std::abort();
}

void FuzzRelayTranslator(const uint8_t* data, size_t size)
{
    static CEventManager events;
    CNetworkMessage message;
    for (size_t i = 0; i < size; ++i)
        message.Add(static_cast<unsigned char>(data[i]));
    const LegacyNet::CGameNetTickMessage tick;
    NetworkMessageTranslator(&events, message, tick);
    eNetworkEventType kind = eNET_SendingPlayerInfo;
    GetEventTypeForMessage(kind, message);
}

void FuzzJsonTranslator(const uint8_t* data, size_t size)
{
    const nlohmann::json parsed = nlohmann::json::parse(data, data + size, nullptr, false);
    if (!parsed.is_object())
        return;
    JSONObject record;
    for (const auto& [key, value] : parsed.items())
        record[key] = value;
    JSON_PropertyReader reader;
    reader.m_pObject = &record;
    std::unique_ptr<SNetworkEventData> payload(NetworkMessageTranslator(reader));
    if (payload != nullptr &&
        (payload->type == 0 || payload->type > kLastNetworkEventType || payload->type == eNET_GameNetTick))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 3)
    {
    case 0:
        FuzzPayloadReader(data + 1, size - 1);
        break;
    case 1:
        FuzzRelayTranslator(data + 1, size - 1);
        break;
    default:
        FuzzJsonTranslator(data + 1, size - 1);
        break;
    }
    return 0;
}
