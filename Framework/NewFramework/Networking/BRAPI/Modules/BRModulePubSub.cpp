#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePubSub.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Serialization/ArchiveUtilities.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"

template <typename A> void BRModulePubSub::SQueuedPubSub::Serialize(A& archive, float /*version*/) const
{
    archive << iArchiveRef("endpoint", endpoint) << iArchiveRef("data", data) << iArchiveRef("retries", retries);
}

template <typename A> void BRModulePubSub::SQueuedPubSub::Deserialize(const A& archive, float /*version*/)
{
    archive >> oArchiveRef("endpoint", endpoint) >> oArchiveRef("data", data) >> oArchiveRef("retries", retries);
}

namespace
{
const char kPubSubQueueFile[] = "pubsub.queue";

// Text forms of this module's records, looked up here where their overloads are declared.
template <class T> std::string PubSubRequestText(const T& record)
{
    return BRJSON::WriteText([&record](JSONObject& object) { BRJSON::Serialise(record, object); });
}

template <class T> bool ReadPubSubReply(T& record, const std::string& text)
{
    return BRJSON::ReadText(text, [&record](const JSONObject& object) { return BRJSON::TryParse(record, object); });
}

// The document's list, read element by element, as the archive enters it.
struct SPubSubQueueList
{
    std::vector<BRModulePubSub::SQueuedPubSub>* m_pQueue = nullptr;

    void Deserialize(const JSONArchive& archive, float /*version*/)
    {
        const unsigned int count = archive.GetTopSize();
        for (unsigned int i = 0; i < count; ++i)
        {
            BRModulePubSub::SQueuedPubSub entry;
            archive >> entry;
            m_pQueue->push_back(std::move(entry));
        }
    }
};
} // namespace

int BRModulePubSub::Send(BRMessagePubsubUserSend& message, Callback<BRResponsePubsubUserSend> callback,
                         bool queueOnFailure)
{
    return SendTo(BREndpoints::GetPubSubUserSend(), message, std::move(callback), queueOnFailure);
}

int BRModulePubSub::SendGlobal(BRMessagePubsubUserSend& message, Callback<BRResponsePubsubUserSend> callback,
                               bool queueOnFailure)
{
    return SendTo(BREndpoints::GetPubsubGlobalSend(), message, std::move(callback), queueOnFailure);
}

int BRModulePubSub::SendTo(const std::string& path, BRMessagePubsubUserSend& message,
                           Callback<BRResponsePubsubUserSend> callback, bool queueOnFailure)
{
    RequestContext::Handler handler =
        [this, queueOnFailure](const BRError* error, BRMessageResponse reply, RequestContext context)
    { PubSubSendResponse(error, reply, context, queueOnFailure); };
    return Request(path, PubSubRequestText(message), HTTP_POST, std::move(handler),
                   std::make_shared<Callback<BRResponsePubsubUserSend>>(std::move(callback)), -1, 0, -1);
}

int BRModulePubSub::Remove(BRMessagePubsubUserRemove& message, Callback<BRResponsePubsubUserRemove> callback)
{
    return BRModuleCall::Post<BRResponsePubsubUserRemove>(*this, BREndpoints::GetPubsubUserRemove(),
                                                          PubSubRequestText(message), std::move(callback),
                                                          &ReadPubSubReply<BRResponsePubsubUserRemove>);
}

int BRModulePubSub::Read(BRMessagePubsubUserRead& message, Callback<BRResponsePubsubUserRead> callback)
{
    return BRModuleCall::Post<BRResponsePubsubUserRead>(*this, BREndpoints::GetPubsubUserRead(),
                                                        PubSubRequestText(message), std::move(callback),
                                                        &ReadPubSubReply<BRResponsePubsubUserRead>);
}

int BRModulePubSub::ReadGlobal(BRMessagePubsubUserRead& message, Callback<BRResponsePubsubUserRead> callback)
{
    return BRModuleCall::Post<BRResponsePubsubUserRead>(*this, BREndpoints::GetPubsubGlobalRead(),
                                                        PubSubRequestText(message), std::move(callback),
                                                        &ReadPubSubReply<BRResponsePubsubUserRead>);
}

void BRModulePubSub::PubSubSendResponse(const BRError* error, const BRMessageResponse& reply,
                                        const RequestContext& context, bool queueOnFailure)
{
    // The callback learns of the outcome first.
    auto callback = std::static_pointer_cast<Callback<BRResponsePubsubUserSend>>(context.userCallback);
    if (callback && *callback)
    {
        BRResponsePubsubUserSend response;
        ReadPubSubReply(response, reply.data);
        (*callback)(error, std::move(response));
    }
    // Then a failed send may be kept for later.
    if (error && m_bInitialised && queueOnFailure)
        AddPersistentMessage(context.path, context.body);
}

BRResponsePubSubUserReadMessageType2
BRModulePubSub::GenerateMessageType2(const BRResponsePubsubUserReadChannelMessage& message)
{
    BRResponsePubSubUserReadMessageType2 gift;
    ReadPubSubReply(gift, message.messageData.payload);
    return gift;
}

void BRModulePubSub::Initialise(CBaseFileIO* fileIO)
{
    if (!fileIO)
    {
        LOG_ERROR("Pubsub queue needs a file access");
        return;
    }
    m_pFileIO = fileIO;
    m_bInitialised = true;
    LoadQueue();
}

std::string BRModulePubSub::GetQueuePath() const
{
    return BREndpoints::GetDownloadDirectory() + kPubSubQueueFile;
}

void BRModulePubSub::AddPersistentMessage(const std::string& endpoint, const std::string& data)
{
    // 1, 2. The endpoint's own count, else the default; none left means nothing to keep.
    const int32_t retries = GetRetriesFor(endpoint);
    if (retries <= 0)
        return;
    if (m_queue.size() >= kMaxQueuedSends)
    {
        LOG_ERROR("Pubsub queue is full (%zu sends); a failed send to %s is dropped", m_queue.size(), endpoint.c_str());
        return;
    }
    // 3, 4.
    m_queue.push_back(SQueuedPubSub{endpoint, data, retries, m_iNextQueueID++});
    SaveQueue();
}

int32_t BRModulePubSub::GetRetriesFor(const std::string& endpoint) const
{
    auto found = m_specificRetries.find(endpoint);
    return found == m_specificRetries.end() ? m_iDefaultRetries : found->second;
}

void BRModulePubSub::Poll()
{
    // 1, 2.
    if (!m_bInitialised)
        return;
    if (!m_bSettingsRead && BRSKUSettings::GetInstance()->HasCompleted())
        ParseSkuSettings();
    // Every entry goes again, each with a callback bound to its own id.
    for (const SQueuedPubSub& entry : m_queue)
    {
        const uint64_t id = entry.id;
        RequestContext::Handler handler = [this](const BRError* error, BRMessageResponse reply, RequestContext context)
        { PubSubSendResponse(error, reply, context, false); };
        auto callback = std::make_shared<Callback<BRResponsePubsubUserSend>>(
            [this, id](const BRError* error, BRResponsePubsubUserSend) { RemoveOrUpdateQueued(error, id); });
        Request(entry.endpoint, entry.data, HTTP_POST, std::move(handler), std::move(callback), -1, 0, -1);
    }
}

void BRModulePubSub::RemoveOrUpdateQueued(const BRError* error, uint64_t entryID)
{
    // The entry, if it is still queued.
    auto found = std::find_if(m_queue.begin(), m_queue.end(),
                              [entryID](const SQueuedPubSub& entry) { return entry.id == entryID; });
    if (found == m_queue.end())
        return;
    // 2, 3. Gone on success or once its attempts are spent.
    if (!error || found->retries <= 1)
        m_queue.erase(found);
    else
        --found->retries;
    SaveQueue();
}

void BRModulePubSub::ParseSkuSettings()
{
    ParseSkuSettings(BRSKUSettings::GetInstance()->GetData());
}

void BRModulePubSub::ParseSkuSettings(const nlohmann::json& settings)
{
    try
    {
        auto config = settings.is_object() ? settings.find("pubsub_config") : settings.end();
        if (settings.is_object() && config != settings.end())
        {
            if (!config->is_object())
                throw std::runtime_error("pubsub_config is not an object");
            if (config->contains("default_retries"))
            {
                const nlohmann::json& value = (*config)["default_retries"];
                if (!value.is_number_integer())
                    throw std::runtime_error("default_retries is not an integer");
                m_iDefaultRetries = static_cast<int32_t>(value.get<int64_t>());
            }
            if (config->contains("specific_retries"))
            {
                const nlohmann::json& list = (*config)["specific_retries"];
                if (!list.is_array())
                    throw std::runtime_error("specific_retries is not an array");
                for (const nlohmann::json& element : list)
                {
                    if (!element.is_object())
                        throw std::runtime_error("a specific_retries element is not an object");
                    auto endpoint = element.find("endpoint");
                    if (endpoint == element.end())
                        continue;
                    if (!endpoint->is_string())
                        throw std::runtime_error("endpoint is not a string");
                    auto retries = element.find("retries");
                    if (retries == element.end())
                        continue;
                    if (!retries->is_number_integer())
                        throw std::runtime_error("retries is not an integer");
                    m_specificRetries[endpoint->get<std::string>()] = static_cast<int32_t>(retries->get<int64_t>());
                }
            }
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Error loading pubsub config: %s", error.what());
    }
    // Read once, whatever came of it.
    m_bSettingsRead = true;
}

void BRModulePubSub::SaveQueue()
{
    if (!m_bInitialised || !m_pFileIO)
        return;
    const CFilePolicy* policy = m_pFileIO->GetPolicyByName("Document");
    if (!policy)
        return;
    std::string text;
    try
    {
        // Written by hand so the list stands as an array under the empty name even when empty.
        JSONArchive archive;
        archive.StageNew(CJSONOrderedValue::MakeObject());
        archive << iArchiveRef<float>("version", 1.0f);
        archive << m_queue;
        text = ScrambleArchiveText(archive.GetOutputString());
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Pubsub queue not written: %s", error.what());
        return;
    }
    const std::string path = GetQueuePath();
    if (m_pFileIO->FileExists(path, *policy))
        m_pFileIO->FileDelete(path, *policy);
    std::unique_ptr<IFile> file = m_pFileIO->OpenFile(path, *policy, eFileOpenMode_Write);
    if (file)
        file->WriteString(text, IFile::eWriteSync_Force);
}

void BRModulePubSub::LoadQueue()
{
    if (!m_bInitialised || !m_pFileIO)
        return;
    const CFilePolicy* policy = m_pFileIO->GetPolicyByName("Document");
    const std::string path = GetQueuePath();
    if (!policy || !m_pFileIO->FileExists(path, *policy))
        return;
    std::unique_ptr<IFile> file = m_pFileIO->OpenFile(path, *policy, eFileOpenMode_Read);
    std::string text;
    if (!file || !file->ReadString(text) || !UnscrambleArchiveText(text))
        return;
    std::vector<SQueuedPubSub> read;
    SPubSubQueueList list{&read};
    JSONArchive archive;
    if (!archive.Deserialize(list, text, true))
    {
        LOG_ERROR("Pubsub queue %s does not read", path.c_str());
        return;
    }
    // Only the newest entries that fit are kept.
    if (read.size() > kMaxQueuedSends)
        read.erase(read.begin(), read.end() - static_cast<std::ptrdiff_t>(kMaxQueuedSends));
    m_queue = std::move(read);
    for (SQueuedPubSub& entry : m_queue)
        entry.id = m_iNextQueueID++;
}
