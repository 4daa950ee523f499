#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// The rules by which service records are written to and read from the key-sorted JSON model.
// Each record type T has a writer Serialise(const T&, JSONObject&) and a reader
// TryParse(T&, const JSONObject&) beside the record. Readers never let an exception out: the first
// missing or mistyped key ends the read with false and one logged line, and fields read before it
// keep their new values.
namespace BRJSON
{
// Getters. A missing key logs "object is missing key: <key>" and raises the same text as a
// std::runtime_error; a value of another kind raises a std::runtime_error naming both kinds.
std::string GetString(const JSONObject& object, std::string key);
// A missing key still logs the getter's line; a value of another kind yields the default.
std::string GetStringWithDefault(const JSONObject& object, std::string key, std::string defaultValue);
// Any integer; a negative one is taken modulo 2^64.
uint64_t GetUInt(const JSONObject& object, std::string key);
// Any integer; an unsigned one above the signed range is taken modulo 2^64.
int64_t GetInt(const JSONObject& object, std::string key);
bool GetBool(const JSONObject& object, std::string key);
JSONArray GetArray(const JSONObject& object, std::string key);
JSONObject GetMap(const JSONObject& object, std::string key);

// The member that a nested record or map is read from: a missing key logs and raises
// "object has no member called '<key>'"; a value that is no object raises the type error.
const JSONObject& GetMember(const JSONObject& object, const std::string& key);
// The missing-member text, "object has no member called '<key>'".
std::string NoMemberText(const std::string& key);
// Logs a reader's failure text as one error line.
void LogReadError(const std::string& text);

// Compact JSON text with members in ascending byte order of their names.
std::string WriteText(const std::function<void(JSONObject&)>& fill);
// Parses the text (plain or the scrambled local-data form) quietly; false for empty text, text
// that does not parse and a top value that is no object; otherwise the reader's result.
bool ReadText(const std::string& text, const std::function<bool(const JSONObject&)>& read);
} // namespace BRJSON
