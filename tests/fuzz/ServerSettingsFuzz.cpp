// Server settings from outside: the bytes as a settings file, as a build map's envelope, and as
// the signed data of a build map; and as a storage reply's file record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

// The record before the text readers, which find its reader by name.
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageStorage.h"

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettingsImpl.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
const char kFuzzKey[] = "0123456789ABCDEF";

std::unique_ptr<IFile> OpenWritten(CBaseFileIO& files, const std::string& name, const std::string& bytes)
{
    fuzz::WriteResource("cache/kesh5/" + name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return files.OpenFile(name, files.m_cachePolicy, eFileOpenMode_Read);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string cacheHome = (fuzz::ResourceFolder() / "cache").string();
    setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
    fuzz::WriteResource("Assets/.keep", nullptr, 0);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        OSXFileIO files;
        BRManager::GetManager()->Initialise(11, 2, kFuzzKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx", {});

        // A settings file whose hash the cache recorded, so the parser sees every input.
        nlohmann::json target = nlohmann::json::object();
        std::unique_ptr<IFile> file = OpenWritten(files, "settings.json", bytes);
        BRSKUSettingsImpl::ReadSKUSettingsFile(file.get(), target, calc_brdatahash_v1(bytes));

        // The bytes as a build map file, and as the data of a correctly signed one.
        auto settings = std::make_shared<BRSKUSettingsImpl>();
        settings->SetBuildIDs({"1.0", "Default"});
        file = OpenWritten(files, "map", bytes);
        settings->ReadSKUBuildMapFile(file.get());
        const nlohmann::json envelope = {{"error", nullptr}, {"data", bytes}, {"sig", hmac_sha1(kFuzzKey, bytes, 64)}};
        file = OpenWritten(files, "map", envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        settings->ReadSKUBuildMapFile(file.get());

        // The bytes as a storage reply's file record.
        BRMessageResponseFile record;
        BRJSON::TryParse(record, bytes);
    }
    REZodedudad::DestroyInstance();
    BRManager::ResetForTests();
    CLogging::DestroySingleton();
    return 0;
}
