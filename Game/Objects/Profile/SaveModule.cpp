#include "Game/Objects/Profile/SaveModule.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Utilities/Crypt/AES.h"

#include "BuildInfo.h"

namespace
{
// The key of modules that do not choose their own: a build setting.
constexpr CSaveModule::Key c_SaveModuleDefaultKey = CSaveModule::KeyFromHex(KESH5_SAVE_MODULE_KEY);
constexpr size_t c_SaveModuleDataLength = 17; // the module version and the 16 IV bytes

// Reads one integer member of the blob; a missing or mistyped one fails the load.
long long SaveModuleReadInteger(const nlohmann::json& value, const char* what)
{
    if (!value.is_number_integer())
        throw std::runtime_error(std::string("Error reading property \"") + what + "\": not an integer");
    return value.get<long long>();
}
} // namespace

CSaveModule::CSaveModule(std::string name) : m_sName(std::move(name)) {}

bool CSaveModule::Save(nlohmann::ordered_json& object, bool encipher) const
{
    if (!m_sKeptBlob.empty())
    {
        object[m_sName] = nlohmann::ordered_json::parse(m_sKeptBlob);
        return true;
    }

    // The inner object starts with the format version.
    nlohmann::ordered_json inner = nlohmann::ordered_json::object();
    inner["version"] = m_iFormatVersion;
    // The module's text.
    std::string text = InternalSave();
    std::string payload = text;
    if (encipher)
    {
        // A fresh vector for every save, stored beside the module version.
        const IV iv = generate_iv();
        nlohmann::ordered_json data = nlohmann::ordered_json::array();
        data.push_back(GetModuleVersion());
        for (uint8_t byte : iv)
            data.push_back(static_cast<int>(byte));
        inner["data"] = std::move(data);
        // Encipher with the key of the current module version.
        xcrypt(GetKey(GetModuleVersion()), iv, text);
        // Encode.
        if (!string_to_base64(text, payload))
        {
            BR_ASSERT(false, "encode failed, bad");
            return false;
        }
    }
    inner["internal"] = payload;
    object[m_sName] = std::move(inner);
    return true;
}

bool CSaveModule::Load(const nlohmann::json& object)
{
    // No blob: the module keeps its state.
    if (!object.is_object() || !object.contains(m_sName))
        return false;
    const nlohmann::json& blob = object.at(m_sName);
    try
    {
        if (!blob.is_object())
            throw std::runtime_error("Error reading property \"" + m_sName + "\": not an object");
        // The format version must be there; its value is not used.
        if (!blob.contains("version"))
            throw std::runtime_error("Error reading property \"version\": missing");
        SaveModuleReadInteger(blob.at("version"), "version");
        // The module version and the whole vector. A short array would leave vector bytes
        // undefined, so it is refused.
        if (!blob.contains("data") || !blob.at("data").is_array())
            throw std::runtime_error("Error reading property \"data\": missing or not an array");
        const nlohmann::json& data = blob.at("data");
        if (data.size() < c_SaveModuleDataLength)
            throw std::runtime_error("Error reading property \"data\": fewer than 17 elements");
        const int version = static_cast<int>(SaveModuleReadInteger(data.at(0), "data"));
        IV iv{};
        for (size_t i = 1; i < c_SaveModuleDataLength; ++i)
            iv[i - 1] = static_cast<uint8_t>(SaveModuleReadInteger(data.at(i), "data") & 0xff);
        // The text.
        if (!blob.contains("internal") || !blob.at("internal").is_string())
            throw std::runtime_error("Error reading property \"internal\": missing or not a string");
        const std::string& internal = blob.at("internal").get_ref<const std::string&>();
        // Decode.
        std::string bytes;
        if (!base64_to_string(internal, bytes))
            throw std::runtime_error("Error reading property \"internal\" couldn't decode base64 string\n" + internal);
        // Decipher with the key of the stored version.
        xcrypt(GetKey(version), iv, bytes);
        // Restore.
        if (!InternalLoad(bytes, version))
        {
            m_sKeptBlob = blob.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return false;
        }
        m_sKeptBlob.clear();
        return true;
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s", error.what());
        m_sKeptBlob = blob.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return false;
    }
}

CSaveModule::IV CSaveModule::generate_iv()
{
    IV iv{};
    size_t filled = 0;
    while (filled < iv.size())
    {
        ssize_t got = getrandom(iv.data() + filled, iv.size() - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            // Without the system's source the vector cannot be trusted to be fresh; the blob stays
            // readable, so go on with what the source gave and report it.
            LOG_ERROR("getrandom failed (%s)", std::strerror(errno));
            break;
        }
        filled += static_cast<size_t>(got);
    }
    return iv;
}

void CSaveModule::xcrypt(const Key& key, const IV& iv, std::string& bytes)
{
    AES_ctx context;
    AES_init_ctx_iv(&context, key.data(), iv.data());
    AES_CTR_xcrypt_buffer(&context, reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

std::string CSaveModule::InternalSave() const
{
    return std::string();
}

bool CSaveModule::InternalLoad(const std::string& /*text*/, int /*version*/)
{
    return true;
}

CSaveModule::Key CSaveModule::GetKey(int /*version*/) const
{
    return c_SaveModuleDefaultKey;
}

int CSaveModule::GetModuleVersion() const
{
    return m_iFormatVersion;
}
