#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessagePubSub.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

class CBaseFileIO;

// The publish/subscribe service module: messages sent to user and global channels, read and
// removed; and a send queue kept in "pubsub.queue", which a host enables with Initialise and
// drives with Poll: a send that fails with its queue flag set is kept and sent again, a bounded
// number of times each ("pubsub_config" of the server settings), and the queue itself holds at
// most kMaxQueuedSends entries. Main thread only.
class BRModulePubSub : public BRModule
{
public:
    template <class Response> using Callback = BRModuleCallback<Response>;

    // One queued send: the path, the body exactly as first sent, and the attempts left. The id
    // lets the reply to a re-send find its entry whatever came and went since.
    struct SQueuedPubSub
    {
        std::string endpoint;
        std::string data;
        int32_t retries = 0;
        uint64_t id = 0; // not stored

        template <typename A> void Serialize(A& archive, float /*version*/) const;
        template <typename A> void Deserialize(const A& archive, float /*version*/);
    };

    static constexpr int32_t kDefaultRetries = 10;
    // A host that never gets a send through must not grow the file without end.
    static constexpr size_t kMaxQueuedSends = 100;

    // --- Requests ---
    // With queueOnFailure, a failed send is queued (once the queue is initialised).
    int Send(BRMessagePubsubUserSend& message, Callback<BRResponsePubsubUserSend> callback, bool queueOnFailure);
    int SendGlobal(BRMessagePubsubUserSend& message, Callback<BRResponsePubsubUserSend> callback, bool queueOnFailure);
    int Remove(BRMessagePubsubUserRemove& message, Callback<BRResponsePubsubUserRemove> callback);
    int Read(BRMessagePubsubUserRead& message, Callback<BRResponsePubsubUserRead> callback);
    int ReadGlobal(BRMessagePubsubUserRead& message, Callback<BRResponsePubsubUserRead> callback);

    // The gift in a type-2 message's payload; a default record when the payload does not read.
    static BRResponsePubSubUserReadMessageType2
    GenerateMessageType2(const BRResponsePubsubUserReadChannelMessage& message);

    // --- The send queue ---
    // Stores the file access (not owned, not null), enables the queue and loads it.
    void Initialise(CBaseFileIO* fileIO);
    void LoadQueue();
    void SaveQueue();
    // The services' folder followed by "pubsub.queue", in the "Document" policy.
    std::string GetQueuePath() const;
    // Queues a send with the retries of its endpoint; nothing when they are 0 or the queue is full.
    void AddPersistentMessage(const std::string& endpoint, const std::string& data);
    // Reads the queue's settings once they have arrived, and sends every queued entry again.
    void Poll();
    // Reads "pubsub_config" from the server settings, or from the given settings object.
    void ParseSkuSettings();
    void ParseSkuSettings(const nlohmann::json& settings);
    // The reply to a re-send of the entry with this id.
    void RemoveOrUpdateQueued(const BRError* error, uint64_t entryID);

    const std::vector<SQueuedPubSub>& GetQueue() const { return m_queue; }
    int32_t GetRetriesFor(const std::string& endpoint) const;

private:
    int SendTo(const std::string& path, BRMessagePubsubUserSend& message, Callback<BRResponsePubsubUserSend> callback,
               bool queueOnFailure);
    // The send handler: the callback first, then the queue.
    void PubSubSendResponse(const BRError* error, const BRMessageResponse& reply, const RequestContext& context,
                            bool queueOnFailure);

    bool m_bSettingsRead = false;
    bool m_bInitialised = false;
    int32_t m_iDefaultRetries = kDefaultRetries;
    CBaseFileIO* m_pFileIO = nullptr;
    std::map<std::string, int32_t> m_specificRetries; // by endpoint path
    std::vector<SQueuedPubSub> m_queue;               // in the order added
    uint64_t m_iNextQueueID = 1;
};
