#include "Game/Objects/Profile/ProfileSettings.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

namespace
{
// Reads one present key into the value; throws on a value of another kind.
template <typename T> bool ProfileSettingRead(const nlohmann::json& object, const char* key, T& value)
{
    auto found = object.find(key);
    if (found == object.end())
        return false;
    bool typeMatches = false;
    if constexpr (std::is_same_v<T, bool>)
        typeMatches = found->is_boolean();
    else
        typeMatches = found->is_number_integer();
    if (!typeMatches)
        throw std::runtime_error(std::string("Error reading property \"") + key + "\": type mismatch");
    T read = found->get<T>();
    const bool changed = read != value;
    value = read;
    return changed;
}
} // namespace

namespace NProfile
{
bool SSettings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    if (!object.is_object())
        return false;
    bool changed = false;
    try
    {
        changed |= ProfileSettingRead(object, "reset_alien_profile", bResetAlienProfile);
        changed |= ProfileSettingRead(object, "attempt_create_account", bAttemptCreateAccount);
        changed |= ProfileSettingRead(object, "block_while_uploading", bBlockInputWhileUploadingProfile);
        changed |= ProfileSettingRead(object, "max_upload_retries", iMaxUploadRetries);
        changed |= ProfileSettingRead(object, "show_help_on_failure", bShowHelpOnFailure);
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s", error.what());
        return false;
    }
    return changed;
}

void SSettings::ResetToDefaults()
{
    bResetAlienProfile = true;
    bAttemptCreateAccount = true;
    bBlockInputWhileUploadingProfile = false;
    iMaxUploadRetries = 0;
    bShowHelpOnFailure = false;
    SSession::iProfileUploadAttempts = 0;
}
} // namespace NProfile
