#pragma once

// Shared steps of the service records' readers and writers over the key-sorted model, for the
// message sources only (it brings the whole JSON library). Nested records are read and written
// through the reader or writer the caller names: in a unity batch these templates may be defined
// before the records' own declarations, so they must not look the overloads up themselves.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"

namespace BRJSON::Reading
{
template <class T> using RecordReader = bool (*)(T&, const JSONObject&);
template <class T> using RecordWriter = void (*)(const T&, JSONObject&);

// Runs a reader body under the one handler every reader has: the first missing or mistyped key
// is logged and ends the read with false; what was read before it stays.
template <class Body> bool Read(Body body)
{
    try
    {
        return body();
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

[[noreturn]] inline void ThrowNotObject(const nlohmann::json& value)
{
    throw std::runtime_error(std::string("value type is ") + value.type_name() + ", not object");
}

// A nested record under the key: a missing member or a value that is no object raises; otherwise
// the nested reader's result.
template <class T>
bool ReadNested(T& record, const JSONObject& object, const char* key, RecordReader<std::type_identity_t<T>> read)
{
    return read(record, GetMember(object, key));
}

// A list of records under the key: each element read into a fresh record and appended whether or
// not its read completed; an element that is no object raises.
template <class T>
void ReadRecordList(std::vector<T>& list, const JSONObject& object, const char* key,
                    RecordReader<std::type_identity_t<T>> read)
{
    const JSONArray elements = GetArray(object, key);
    list.clear();
    for (const nlohmann::json& element : elements)
    {
        if (!element.is_object())
            ThrowNotObject(element);
        T record{};
        read(record, element.get_ref<const JSONObject&>());
        list.push_back(std::move(record));
    }
}

// A list of texts under the key; an element of another kind raises, the texts before it stay.
inline void ReadTextList(std::vector<std::string>& list, const JSONObject& object, const char* key)
{
    const JSONArray elements = GetArray(object, key);
    list.clear();
    for (const nlohmann::json& element : elements)
    {
        if (!element.is_string())
            throw std::runtime_error(std::string("value type is ") + element.type_name() + ", not string");
        list.push_back(element.get<std::string>());
    }
}

// A list of JSON integers under the key, each read as a signed 32-bit value (beyond that range
// only the low 32 bits are kept) and widened; an element of another kind raises, the values
// before it stay.
inline void ReadInt32List(std::vector<int64_t>& list, const JSONObject& object, const char* key)
{
    const JSONArray elements = GetArray(object, key);
    list.clear();
    for (const nlohmann::json& element : elements)
    {
        if (!element.is_number_integer())
            throw std::runtime_error(std::string("value type is ") + element.type_name() + ", not integer");
        const uint64_t bits =
            element.is_number_unsigned() ? element.get<uint64_t>() : static_cast<uint64_t>(element.get<int64_t>());
        list.push_back(static_cast<int32_t>(static_cast<uint32_t>(bits)));
    }
}

// An object under the key, kept whole.
inline JSONObject ReadWholeObject(const JSONObject& object, const char* key)
{
    return GetMember(object, key);
}

inline nlohmann::json TextArray(const std::vector<std::string>& texts)
{
    nlohmann::json array = nlohmann::json::array();
    for (const std::string& text : texts)
        array.push_back(text);
    return array;
}

// A record written through its own writer into a fresh object.
template <class T> nlohmann::json Nested(const T& record, RecordWriter<std::type_identity_t<T>> write)
{
    JSONObject object;
    write(record, object);
    return nlohmann::json(object);
}
} // namespace BRJSON::Reading
