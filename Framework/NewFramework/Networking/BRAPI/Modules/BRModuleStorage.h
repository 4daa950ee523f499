#pragma once

#include <functional>

#include "Framework/NewFramework/Networking/BRAPI/BRModule.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageStorage.h"

// The storage service module: saving a named file of the signed-in user (plainly or through the
// buffered engine), loading a user's file, and the older save and load by cloud identifier. Each
// operation posts its signed request and calls back on the main thread with the error (null on
// success) and the reply record, read as far as it goes. The cloud file client does not use it.
class BRModuleStorage : public BRModule
{
public:
    template <class Response> using Callback = std::function<void(const BRError*, Response)>;

    int Save(BRMessageStorageSave& message, Callback<BRResponseStorageSave> callback);
    int SaveCloud(BRMessageStorageSaveCloud& message, Callback<BRResponseStorageSave> callback);
    int SaveBuffer(BRMessageStorageSaveBuffer& message, Callback<BRResponseStorageSaveBuffer> callback);
    int Load(BRMessageStorageLoad& message, Callback<BRResponseStorageLoad> callback);
    int LoadCloud(BRMessageStorageLoadCloud& message, Callback<BRResponseStorageLoad> callback);
};
