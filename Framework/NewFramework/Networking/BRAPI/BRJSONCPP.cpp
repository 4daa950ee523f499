#include "Framework/NewFramework/Networking/BRAPI/BRJSONCPP.h"

#include <memory>
#include <sstream>
#include <stdexcept>

#include <json/json.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace BRJSONCPP
{
namespace
{
const Json::Value& Find(const Json::Value& object, const std::string& key)
{
    if (!object.isObject() || !object.isMember(key))
        throw std::runtime_error(StringHelper::Format("object is missing key: %s", key.c_str()));
    return object[key];
}

[[noreturn]] void ThrowWrongType(const std::string& key)
{
    throw std::runtime_error(StringHelper::Format("value is wrong type: %s", key.c_str()));
}
} // namespace

std::string GetString(const Json::Value& object, std::string key)
{
    std::string text;
    if (!JSONCPP::GetValue(text, Find(object, key)))
        ThrowWrongType(key);
    return text;
}

std::string GetStringWithDefault(const Json::Value& object, std::string key, std::string defaultValue)
{
    if (!object.isObject() || !object.isMember(key))
        return defaultValue;
    std::string text;
    if (!JSONCPP::GetValue(text, object[key]))
        ThrowWrongType(key);
    return text;
}

uint64_t GetUInt(const Json::Value& object, std::string key)
{
    const Json::Value& value = Find(object, key);
    if (!value.isUInt64())
        ThrowWrongType(key);
    return value.asUInt64();
}

int64_t GetInt(const Json::Value& object, std::string key)
{
    const Json::Value& value = Find(object, key);
    if (!value.isInt64())
        ThrowWrongType(key);
    return value.asInt64();
}

bool GetBool(const Json::Value& object, std::string key)
{
    const Json::Value& value = Find(object, key);
    if (!value.isBool())
        ThrowWrongType(key);
    return value.asBool();
}

Json::Value GetMap(const Json::Value& object, std::string key)
{
    const Json::Value& value = Find(object, key);
    if (!value.isObject())
        ThrowWrongType(key);
    return value;
}

Json::Value GetArray(const Json::Value& object, std::string key)
{
    const Json::Value& value = Find(object, key);
    if (!value.isArray())
        ThrowWrongType(key);
    return value;
}

void LogReadError(const char* reader, const std::string& text)
{
    LOG_ERROR("%s: %s", reader, text.c_str());
}

std::string WriteText(const std::function<void(Json::Value&)>& fill)
{
    Json::Value value;
    fill(value);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    std::ostringstream text;
    std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    writer->write(value, &text);
    text << '\n';
    return text.str();
}

bool ReadText(const std::string& text, const std::function<bool(const Json::Value&)>& read)
{
    if (text.empty())
        return false;
    std::string copy = text; // the parser descrambles in place
    Json::Value value;
    CJSONWrapper wrapper(nullptr);
    if (!wrapper.ParseJSONData(reinterpret_cast<unsigned char*>(copy.data()), copy.size(), value, true))
        return false;
    try
    {
        return read(value);
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace BRJSONCPP

namespace JSONCPP
{
bool GetValue(std::string& out, const Json::Value& value)
{
    if (!value.isString())
        return false;
    out = value.asString();
    return true;
}

bool GetValue(bool& out, const Json::Value& value)
{
    if (!value.isBool())
        return false;
    out = value.asBool();
    return true;
}

bool GetValue(unsigned long long& out, const Json::Value& value)
{
    if (!value.isUInt64())
        return false;
    out = value.asUInt64();
    return true;
}

bool GetValue(long long& out, const Json::Value& value)
{
    if (!value.isInt64())
        return false;
    out = value.asInt64();
    return true;
}
} // namespace JSONCPP
