#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Json
{
class Value;
}

// The rules of the smaller message family written and read over jsoncpp. Writers add members to
// a value; readers take a reply value and say whether the read completed. The getters raise
// "object is missing key: <key>" or "value is wrong type: <key>" as std::runtime_error and log
// nothing; the reader that catches the error logs it once.
namespace BRJSONCPP
{
std::string GetString(const Json::Value& object, std::string key);
// The default when the key is missing; a value of another kind still raises.
std::string GetStringWithDefault(const Json::Value& object, std::string key, std::string defaultValue);
uint64_t GetUInt(const Json::Value& object, std::string key);
int64_t GetInt(const Json::Value& object, std::string key);
bool GetBool(const Json::Value& object, std::string key);
Json::Value GetMap(const Json::Value& object, std::string key);
Json::Value GetArray(const Json::Value& object, std::string key);

// Logs a reader's failure as one error line naming the reader.
void LogReadError(const char* reader, const std::string& text);

// jsoncpp's compact text, members in key order, ended by one line feed.
std::string WriteText(const std::function<void(Json::Value&)>& fill);
// False for empty text or text that does not parse; otherwise the reader's result.
bool ReadText(const std::string& text, const std::function<bool(const Json::Value&)>& read);
} // namespace BRJSONCPP

// Typed reads that answer false, leaving the target as it was, when the value is of another kind.
namespace JSONCPP
{
bool GetValue(std::string& out, const Json::Value& value);
bool GetValue(bool& out, const Json::Value& value);
bool GetValue(unsigned long long& out, const Json::Value& value);
bool GetValue(long long& out, const Json::Value& value);
} // namespace JSONCPP
