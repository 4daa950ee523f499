#include "Game/Objects/Tournaments/TournamentES.h"

#include <memory>
#include <string>
#include <utility>

#include <json/reader.h>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"

namespace Tournament
{
void Tournament_ES::CreateTournamentESEntry(STournamentPublicData summary, tUtilityEsCreateResponseCallback callback,
                                            uint32_t attempts)
{
    // 1. The summary's JSON form, parsed back into an object.
    jsoncpp_archive archive;
    std::string text;
    archive.Serialize(summary, text, false);
    Json::Value payload;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    reader->parse(text.data(), text.data() + text.size(), &payload, &errors);
    // 2. Sent all the same.
    if (payload.empty())
        BR_ASSERT(false, "Empty payload object, something went wrong converting our archive to a json mObject");

    // 3. One document of the index.
    BRMessageUtilityEsCreate message;
    message.index = kIndex;
    message.payload = std::move(payload);
    auto completion = [summary, callback, attempts](const BRError* error, BRResponseUtilityEsCreate response)
    {
        // 4. A failure is sent again while attempts remain.
        if (error != nullptr && attempts >= 2)
        {
            CreateTournamentESEntry(summary, callback, attempts - 1);
            return;
        }
        if (callback)
            callback(error, std::move(response));
    };
    BRModules* modules = BRManager::GetManager()->GetModules();
    if (modules == nullptr)
    {
        const BRError error(BRERROR_NOT_SET_UP, "The online services are not set up", "", "", -1);
        completion(&error, BRResponseUtilityEsCreate());
        return;
    }
    modules->Utilities()->EsCreate(message, std::move(completion));
}

void Tournament_ES::ModifyTournamentESEntry(const std::string& id, Json::Value modify,
                                            tUtilityEsUpdateResponseCallback callback, uint32_t attempts)
{
    // 1. The operations on the tournament's document.
    BRMessageUtilityEsUpdate message;
    message.index = kIndex;
    message.id = id;
    message.modify = modify;
    auto completion = [id, modify, callback, attempts](const BRError* error, BRResponseUtilityEsUpdate response)
    {
        // 2. Only a reply that reports success ends the attempts early.
        if (response.success || attempts < 2)
        {
            if (callback)
                callback(error, response);
            return;
        }
        ModifyTournamentESEntry(id, modify, callback, attempts - 1);
    };
    BRModules* modules = BRManager::GetManager()->GetModules();
    if (modules == nullptr)
    {
        const BRError error(BRERROR_NOT_SET_UP, "The online services are not set up", "", "", -1);
        completion(&error, BRResponseUtilityEsUpdate());
        return;
    }
    modules->Utilities()->EsUpdate(message, std::move(completion));
}
} // namespace Tournament
