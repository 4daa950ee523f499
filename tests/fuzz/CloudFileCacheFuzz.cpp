// The cloud file cache from outside: the bytes of "cache.files" read at start-up, entry by entry,
// with the copies they name checked against the disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The cache storage is a folder of the private resource folder.
    const std::string cacheHome = (fuzz::ResourceFolder() / "cache").string();
    setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
    fuzz::WriteResource("Assets/.keep", nullptr, 0);
    const std::string directory = BREndpoints::GetDownloadDirectory();
    fuzz::WriteResource("cache/kesh5/" + directory + "a", reinterpret_cast<const uint8_t*>("alpha"), 5);
    fuzz::WriteResource("cache/kesh5/" + directory + "cache.files", data, size);
    {
        OSXFileIO files;
        BRFileClient::ResetForTests();
        BRFileClient::s_Instance.Initialise(&files, nullptr);
        // What was kept is written back whole.
        BRFileClient::s_Instance.SaveCache();
        BRFileClient::ResetForTests();
    }
    REZodedudad::DestroyInstance();
    BRManager::ResetForTests();
    CLogging::DestroySingleton();
    return 0;
}
