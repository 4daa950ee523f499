#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"

#include <stdexcept>

#include <json/value.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace BRJSON
{
namespace
{
const nlohmann::json& Find(const JSONObject& object, const std::string& key)
{
    auto found = object.find(key);
    if (found == object.end())
    {
        const std::string text = StringHelper::Format("object is missing key: %s", key.c_str());
        LOG_ERROR("%s", text.c_str());
        throw std::runtime_error(text);
    }
    return found->second;
}

[[noreturn]] void ThrowTypeError(const char* expected, const nlohmann::json& value)
{
    throw std::runtime_error(StringHelper::Format("value type is %s, not %s", value.type_name(), expected));
}
} // namespace

std::string GetString(const JSONObject& object, std::string key)
{
    const nlohmann::json& value = Find(object, key);
    if (!value.is_string())
        ThrowTypeError("string", value);
    return value.get_ref<const std::string&>();
}

std::string GetStringWithDefault(const JSONObject& object, std::string key, std::string defaultValue)
{
    auto found = object.find(key);
    if (found == object.end())
    {
        LOG_ERROR("object is missing key: %s", key.c_str());
        return defaultValue;
    }
    if (!found->second.is_string())
        return defaultValue;
    return found->second.get_ref<const std::string&>();
}

uint64_t GetUInt(const JSONObject& object, std::string key)
{
    const nlohmann::json& value = Find(object, key);
    if (value.is_number_unsigned())
        return value.get<uint64_t>();
    if (value.is_number_integer())
        return static_cast<uint64_t>(value.get<int64_t>());
    ThrowTypeError("integer", value);
}

int64_t GetInt(const JSONObject& object, std::string key)
{
    const nlohmann::json& value = Find(object, key);
    if (value.is_number_unsigned())
        return static_cast<int64_t>(value.get<uint64_t>());
    if (value.is_number_integer())
        return value.get<int64_t>();
    ThrowTypeError("integer", value);
}

bool GetBool(const JSONObject& object, std::string key)
{
    const nlohmann::json& value = Find(object, key);
    if (!value.is_boolean())
        ThrowTypeError("boolean", value);
    return value.get<bool>();
}

JSONArray GetArray(const JSONObject& object, std::string key)
{
    const nlohmann::json& value = Find(object, key);
    if (!value.is_array())
        ThrowTypeError("array", value);
    return value.get_ref<const JSONArray&>();
}

JSONObject GetMap(const JSONObject& object, std::string key)
{
    const nlohmann::json& value = Find(object, key);
    if (!value.is_object())
        ThrowTypeError("object", value);
    return value.get_ref<const JSONObject&>();
}

const JSONObject& GetMember(const JSONObject& object, const std::string& key)
{
    auto found = object.find(key);
    if (found == object.end())
    {
        const std::string text = NoMemberText(key);
        LOG_ERROR("%s", text.c_str());
        throw std::runtime_error(text);
    }
    if (!found->second.is_object())
        ThrowTypeError("object", found->second);
    return found->second.get_ref<const JSONObject&>();
}

std::string NoMemberText(const std::string& key)
{
    return "object has no member called '" + key + "'";
}

void LogReadError(const std::string& text)
{
    LOG_ERROR("%s", text.c_str());
}

std::string WriteText(const std::function<void(JSONObject&)>& fill)
{
    nlohmann::json value = nlohmann::json::object();
    fill(value.get_ref<JSONObject&>());
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool ReadText(const std::string& text, const std::function<bool(const JSONObject&)>& read)
{
    if (text.empty())
        return false;
    std::string copy = text; // the parser descrambles in place
    nlohmann::json value;
    CJSONWrapper wrapper(nullptr);
    if (!wrapper.ParseJSONData(reinterpret_cast<unsigned char*>(copy.data()), copy.size(), value, true))
        return false;
    if (!value.is_object())
        return false;
    return read(value.get_ref<const JSONObject&>());
}
} // namespace BRJSON
