#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleStorage.h"

#include <memory>

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"

namespace
{
// Reads the reply's data into a fresh record and hands it to the game's callback with the error.
template <class Response>
void StorageHandleReply(const BRError* error, const BRMessageResponse& reply, const RequestContext& context)
{
    Response response;
    BRJSON::TryParse(response, reply.data);
    auto callback = std::static_pointer_cast<BRModuleStorage::Callback<Response>>(context.userCallback);
    if (callback && *callback)
        (*callback)(error, std::move(response));
}

template <class Response>
int StoragePost(BRModule& module, const std::string& path, const std::string& body,
                BRModuleStorage::Callback<Response> callback)
{
    return module.Request(path, body, HTTP_POST, &StorageHandleReply<Response>,
                          std::make_shared<BRModuleStorage::Callback<Response>>(std::move(callback)), -1, 0, -1);
}
} // namespace

int BRModuleStorage::Save(BRMessageStorageSave& message, Callback<BRResponseStorageSave> callback)
{
    return StoragePost<BRResponseStorageSave>(*this, BREndpoints::GetStorageSave(), BRJSON::Serialise(message),
                                              std::move(callback));
}

int BRModuleStorage::SaveCloud(BRMessageStorageSaveCloud& message, Callback<BRResponseStorageSave> callback)
{
    return StoragePost<BRResponseStorageSave>(*this, BREndpoints::GetStorageSaveCloud(), BRJSON::Serialise(message),
                                              std::move(callback));
}

int BRModuleStorage::SaveBuffer(BRMessageStorageSaveBuffer& message, Callback<BRResponseStorageSaveBuffer> callback)
{
    return StoragePost<BRResponseStorageSaveBuffer>(*this, BREndpoints::GetStorageSaveBuffer(),
                                                    BRJSON::Serialise(message), std::move(callback));
}

int BRModuleStorage::Load(BRMessageStorageLoad& message, Callback<BRResponseStorageLoad> callback)
{
    return StoragePost<BRResponseStorageLoad>(*this, BREndpoints::GetStorageLoad(), BRJSON::Serialise(message),
                                              std::move(callback));
}

int BRModuleStorage::LoadCloud(BRMessageStorageLoadCloud& message, Callback<BRResponseStorageLoad> callback)
{
    return StoragePost<BRResponseStorageLoad>(*this, BREndpoints::GetStorageLoadCloud(), BRJSON::Serialise(message),
                                              std::move(callback));
}
