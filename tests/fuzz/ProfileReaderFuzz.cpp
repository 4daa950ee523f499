// Profile files from outside: the bytes of "Profile.save", scrambled or plain, read into a record.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace
{
class CFuzzTowerNames : public IProfileTowerNames
{
public:
    std::string FlagToString(unsigned long long towerType) const override
    {
        return towerType == 2 ? "Dart" : towerType == 4 ? "Tack" : "INVALID";
    }
    unsigned long long StringToFlag(const std::string& name) const override
    {
        return name == "Dart" ? 2 : name == "Tack" ? 4 : 0;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text;
    if (LocalDataFormat::Unwrap(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text) ==
        LocalDataFormat::Unwrap_Plain)
        text.assign(reinterpret_cast<const char*>(data), size);
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_discarded() && root.is_object())
    {
        static const CFuzzTowerNames names;
        CPlayerProfileV1 profile;
        profile.SetTowerNames(&names);
        try
        {
            profile.LoadFromJSON(root);
            // What was read is written again; the writer must take any record the reader made.
            nlohmann::ordered_json written;
            profile.BuildJSON(written);
            written.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        }
        catch (const std::exception&)
        {
        }
    }
    REZodedudad::DestroyInstance();
    BRManager::ResetForTests();
    CLogging::DestroySingleton();
    return 0;
}
