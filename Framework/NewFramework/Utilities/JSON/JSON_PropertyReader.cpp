#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"

#include <cstdint>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/FlagStringConvertor.h"
#include "Framework/NewFramework/Utilities/JSON/JSONNumbers.h"

static_assert(std::is_same_v<JSONObject, nlohmann::json::object_t>, "JSONObject must be nlohmann's object type");
static_assert(std::is_same_v<JSONArray, nlohmann::json::array_t>, "JSONArray must be nlohmann's array type");

namespace
{
using json = nlohmann::json;

const char kNoPropertyByName[] = "No property or adjustment could be found by this name";
const char kNoPropertyAtIndex[] = "No property or adjustment could be found at this index";

// Clears the optional flag for one read and puts it back on every way out.
class COptionalCleared
{
public:
    explicit COptionalCleared(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = false; }
    ~COptionalCleared() { m_flag = m_saved; }
    COptionalCleared(const COptionalCleared&) = delete;
    COptionalCleared& operator=(const COptionalCleared&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

// The body of every ReadIfExists: the read runs as a required one, and its failure is an answer.
template <class ReadCall> bool ReadsWithoutFailing(bool& optionalFlag, ReadCall&& read)
{
    COptionalCleared cleared(optionalFlag);
    try
    {
        read();
    }
    catch (const JSON_PropertyException&)
    {
        return false;
    }
    return true;
}

const json* Find(const JSONObject* object, const std::string& name)
{
    if (object == nullptr)
        return nullptr;
    auto it = object->find(name);
    return it == object->end() ? nullptr : &it->second;
}

const json* At(const JSONArray* array, int index)
{
    if (array == nullptr || index < 0 || static_cast<size_t>(index) >= array->size())
        return nullptr;
    return &(*array)[static_cast<size_t>(index)];
}

// --- Value extraction: the kind must match; false when it does not. ---
const char* ExpectedKind(const int*)
{
    return "number";
}
const char* ExpectedKind(const unsigned int*)
{
    return "number";
}
const char* ExpectedKind(const long long*)
{
    return "number";
}
const char* ExpectedKind(const unsigned long long*)
{
    return "number";
}
const char* ExpectedKind(const double*)
{
    return "number";
}
const char* ExpectedKind(const float*)
{
    return "number";
}
const char* ExpectedKind(const bool*)
{
    return "boolean";
}
const char* ExpectedKind(const std::string*)
{
    return "string";
}
const char* ExpectedKind(const JSONObject*)
{
    return "object";
}
const char* ExpectedKind(const JSONArray*)
{
    return "array";
}

bool Extract(const json& value, long long& out)
{
    // Non-negative integers are stored as unsigned; both are integers here.
    if (!value.is_number_integer())
        return false;
    out = value.get<int64_t>();
    return true;
}

bool Extract(const json& value, unsigned long long& out)
{
    if (!value.is_number_integer())
        return false;
    out = value.get<uint64_t>();
    return true;
}

bool Extract(const json& value, int& out)
{
    long long wide = 0;
    if (!Extract(value, wide))
        return false;
    out = static_cast<int>(wide);
    return true;
}

bool Extract(const json& value, unsigned int& out)
{
    int narrow = 0;
    if (!Extract(value, narrow))
        return false;
    out = static_cast<unsigned int>(narrow);
    return true;
}

bool Extract(const json& value, double& out)
{
    if (!value.is_number())
        return false;
    out = value.get<double>();
    return true;
}

bool Extract(const json& value, float& out)
{
    double wide = 0.0;
    if (!Extract(value, wide))
        return false;
    out = NarrowJSONReal(wide);
    return true;
}

bool Extract(const json& value, bool& out)
{
    if (!value.is_boolean())
        return false;
    out = value.get<bool>();
    return true;
}

bool Extract(const json& value, std::string& out)
{
    if (!value.is_string())
        return false;
    out = value.get_ref<const std::string&>();
    return true;
}

bool Extract(const json& value, JSONObject& out)
{
    if (!value.is_object())
        return false;
    out = value.get_ref<const JSONObject&>();
    return true;
}

bool Extract(const json& value, JSONArray& out)
{
    if (!value.is_array())
        return false;
    out = value.get_ref<const JSONArray&>();
    return true;
}

// How a found value is named in errors: by-name reads use the property name; by-index reads use
// an empty name and log the library-style message first.
struct SReadContext
{
    const std::string& m_name; // lives as long as the read that made the context
    bool m_bByIndex;
};

template <typename T> void ExtractOrThrow(const json& value, T& out, const SReadContext& context)
{
    if (Extract(value, out))
        return;
    if (context.m_bByIndex)
    {
        LOG_ERROR("type must be %s, but is %s", ExpectedKind(&out), value.type_name());
        throw JSON_IncompatibleTypeException("", "");
    }
    throw JSON_IncompatibleTypeException(context.m_name, "");
}

// --- The per-type rule for a base value and an adjustment ---
void ApplyBase(int&, float) {}
void ApplyBase(unsigned int&, float) {}
void ApplyBase(long long&, float) {}
void ApplyBase(unsigned long long&, float) {}
void ApplyBase(bool&, float) {}
void ApplyBase(std::string&, float) {}
void ApplyBase(JSONObject&, float) {}
void ApplyBase(JSONArray&, float) {}
void ApplyBase(double& value, float scale)
{
    value = value * static_cast<double>(scale);
}
void ApplyBase(float& value, float scale)
{
    value = value * scale;
}

// Integers add with wrap-around, done in unsigned arithmetic.
void ApplyAdjustment(int& value, const int& adjustment, float)
{
    value = static_cast<int>(static_cast<unsigned int>(value) + static_cast<unsigned int>(adjustment));
}
void ApplyAdjustment(unsigned int& value, const unsigned int& adjustment, float)
{
    value += adjustment;
}
void ApplyAdjustment(long long& value, const long long& adjustment, float)
{
    value =
        static_cast<long long>(static_cast<unsigned long long>(value) + static_cast<unsigned long long>(adjustment));
}
void ApplyAdjustment(unsigned long long& value, const unsigned long long& adjustment, float)
{
    value += adjustment;
}
void ApplyAdjustment(double& value, const double& adjustment, float scale)
{
    value = adjustment * static_cast<double>(scale) + value;
}
void ApplyAdjustment(float& value, const float& adjustment, float scale)
{
    value = adjustment * scale + value;
}
void ApplyAdjustment(bool& value, const bool& adjustment, float)
{
    value = value || adjustment;
}
void ApplyAdjustment(std::string& value, const std::string& adjustment, float)
{
    value += adjustment;
}
void ApplyAdjustment(JSONObject& value, const JSONObject& adjustment, float)
{
    JSON_PropertyReader::Adjust(value, adjustment);
}
void ApplyAdjustment(JSONArray& value, const JSONArray& adjustment, float)
{
    JSON_PropertyReader::Adjust(value, adjustment);
}

// Combines a found base and/or adjustment into `out`. Everything is read and combined before
// `out` is written, so a mistyped value leaves the destination as it was.
template <typename T>
void Combine(T& out, const json* base, const json* adjustment, const SReadContext& context, float baseScale,
             float adjustmentScale)
{
    T result = out;
    if (base != nullptr)
    {
        ExtractOrThrow(*base, result, context);
        ApplyBase(result, baseScale);
    }
    if (adjustment != nullptr)
    {
        T adjustmentValue{};
        ExtractOrThrow(*adjustment, adjustmentValue, context);
        ApplyAdjustment(result, adjustmentValue, adjustmentScale);
    }
    out = std::move(result);
}

// Converts every element of a list; the destination is written only when all convert.
template <typename E> void ConvertList(std::vector<E>& out, const JSONArray& list, const SReadContext& context)
{
    std::vector<E> converted;
    converted.reserve(list.size());
    for (const json& element : list)
    {
        E value{};
        ExtractOrThrow(element, value, context);
        converted.push_back(std::move(value));
    }
    out = std::move(converted);
}

// A merge of two values whose kinds do not fit is a type error named after the member.
void AdjustValue(json& target, const json& adjustment, const std::string& name)
{
    switch (target.type())
    {
    case json::value_t::object:
        if (!adjustment.is_object())
            throw JSON_IncompatibleTypeException(name, "");
        JSON_PropertyReader::Adjust(target.get_ref<JSONObject&>(), adjustment.get_ref<const JSONObject&>());
        break;
    case json::value_t::array:
        if (!adjustment.is_array())
            throw JSON_IncompatibleTypeException(name, "");
        JSON_PropertyReader::Adjust(target.get_ref<JSONArray&>(), adjustment.get_ref<const JSONArray&>());
        break;
    case json::value_t::string:
        if (!adjustment.is_string())
            throw JSON_IncompatibleTypeException(name, "");
        target.get_ref<std::string&>() += adjustment.get_ref<const std::string&>();
        break;
    case json::value_t::boolean:
        if (!adjustment.is_boolean())
            throw JSON_IncompatibleTypeException(name, "");
        target = adjustment.get<bool>();
        break;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    {
        if (!adjustment.is_number_integer())
            throw JSON_IncompatibleTypeException(name, "");
        // Both taken as 32-bit signed numbers; the sum wraps at 32 bits.
        const auto a = static_cast<uint32_t>(target.get<int64_t>());
        const auto b = static_cast<uint32_t>(adjustment.get<int64_t>());
        target = static_cast<int32_t>(a + b);
        break;
    }
    case json::value_t::number_float:
        if (!adjustment.is_number())
            throw JSON_IncompatibleTypeException(name, "");
        target = target.get<double>() + adjustment.get<double>();
        break;
    default:
        // null (and anything else) stays as it is
        break;
    }
}

bool HoldsName(const JSON_PropertyReader& reader, const std::string& name)
{
    return Find(reader.m_pObject, name) != nullptr || Find(reader.m_pAdjustmentObject, name) != nullptr;
}

// Reads the named property as an array (base then adjustment). False when absent and optional.
bool ReadListByName(JSON_PropertyReader& reader, JSONArray& list, const std::string& name)
{
    const json* base = Find(reader.m_pObject, name);
    const json* adjustment = Find(reader.m_pAdjustmentObject, name);
    if (base == nullptr && adjustment == nullptr)
    {
        if (reader.m_bOptional)
            return false;
        throw JSON_PropertyException(name, kNoPropertyByName);
    }
    Combine(list, base, adjustment, SReadContext{name, false}, reader.m_baseScale, reader.m_adjustmentScale);
    return true;
}
} // namespace

void JSON_PropertyReader::Unload()
{
    m_pObject = nullptr;
    m_pAdjustmentObject = nullptr;
    m_pArray = nullptr;
    m_pAdjustmentArray = nullptr;
}

void JSON_PropertyReader::ObjectErrorCheck(const std::string& name) const
{
    if (m_pObject != nullptr || m_pAdjustmentObject != nullptr)
        return;
    if (m_pArray != nullptr)
        throw JSON_PropertyException(name, "Object property read was called, but an array is loaded");
    throw JSON_PropertyException(name, "No source object has been loaded");
}

void JSON_PropertyReader::ArrayErrorCheck(int index) const
{
    const std::string name = std::to_string(index);
    if (m_pArray != nullptr || m_pAdjustmentArray != nullptr)
    {
        const bool inBase = m_pArray == nullptr || (index >= 0 && static_cast<size_t>(index) < m_pArray->size());
        const bool inAdjustment =
            m_pAdjustmentArray == nullptr || (index >= 0 && static_cast<size_t>(index) <= m_pAdjustmentArray->size());
        if (index >= 0 && inBase && inAdjustment)
            return;
        throw JSON_PropertyException(name, "Specified array index out of bounds");
    }
    if (m_pObject != nullptr)
        throw JSON_PropertyException(name, "Array property read was called, but an object is loaded");
    throw JSON_PropertyException(name, "No source array has been loaded.");
}

// --- Reads by name ---

template <JSONReadable T> void JSON_PropertyReader::Read(T& out, const std::string& name)
{
    ReadFromObject(out, name);
}

template <JSONReadable T> void JSON_PropertyReader::ReadFromObject(T& out, const std::string& name)
{
    const json* base = Find(m_pObject, name);
    const json* adjustment = Find(m_pAdjustmentObject, name);
    if (base == nullptr && adjustment == nullptr)
    {
        if (m_bOptional)
            return;
        throw JSON_PropertyException(name, kNoPropertyByName);
    }
    Combine(out, base, adjustment, SReadContext{name, false}, m_baseScale, m_adjustmentScale);
}

template <JSONReadable T> bool JSON_PropertyReader::ReadIfExists(T& out, const std::string& name)
{
    if (!HoldsName(*this, name))
        return false;
    return ReadsWithoutFailing(m_bOptional, [&] { Read(out, name); });
}

template <JSONListElement E> void JSON_PropertyReader::Read(std::vector<E>& out, const std::string& name)
{
    // Without an adjustment the base list converts where it stands, instead of through a copy.
    if (m_pAdjustmentObject == nullptr)
    {
        if (const json* base = Find(m_pObject, name); base != nullptr && base->is_array())
        {
            ConvertList(out, base->get_ref<const JSONArray&>(), SReadContext{name, false});
            return;
        }
    }
    JSONArray list;
    if (!ReadListByName(*this, list, name))
        return;
    ConvertList(out, list, SReadContext{name, false});
}

template <JSONListElement E> bool JSON_PropertyReader::ReadIfExists(std::vector<E>& out, const std::string& name)
{
    if (!HoldsName(*this, name))
        return false;
    return ReadsWithoutFailing(m_bOptional, [&] { Read(out, name); });
}

// --- Reads by index ---

template <JSONReadable T> void JSON_PropertyReader::Read(T& out, int index)
{
    ReadFromArray(out, index);
}

template <JSONReadable T> void JSON_PropertyReader::ReadFromArray(T& out, int index)
{
    const json* base = At(m_pArray, index);
    const json* adjustment = At(m_pAdjustmentArray, index);
    if (base == nullptr && adjustment == nullptr)
    {
        if (m_bOptional)
            return;
        throw JSON_PropertyException(std::to_string(index), kNoPropertyAtIndex);
    }
    Combine(out, base, adjustment, SReadContext{"", true}, m_baseScale, m_adjustmentScale);
}

template <JSONReadable T> bool JSON_PropertyReader::ReadIfExists(T& out, int index)
{
    if (index < 0)
        return false;
    if (m_pArray != nullptr && static_cast<size_t>(index) >= m_pArray->size())
        return false;
    // An index equal to the adjustment's length still goes on to the read (which then fails).
    if (m_pAdjustmentArray != nullptr && static_cast<size_t>(index) > m_pAdjustmentArray->size())
        return false;
    return ReadsWithoutFailing(m_bOptional, [&] { ReadFromArray(out, index); });
}

template <JSONListElement E> void JSON_PropertyReader::Read(std::vector<E>& out, int index)
{
    const json* base = At(m_pArray, index);
    const json* adjustment = At(m_pAdjustmentArray, index);
    if (base == nullptr && adjustment == nullptr)
    {
        if (m_bOptional)
            return;
        throw JSON_PropertyException(std::to_string(index), kNoPropertyAtIndex);
    }
    JSONArray list;
    Combine(list, base, adjustment, SReadContext{"", true}, m_baseScale, m_adjustmentScale);
    ConvertList(out, list, SReadContext{"", true});
}

// --- Merging ---

void JSON_PropertyReader::Adjust(JSONObject& target, const JSONObject& adjustment)
{
    for (const auto& [key, value] : adjustment)
    {
        auto it = target.find(key);
        if (it == target.end())
            target.emplace(key, value);
        else
            AdjustValue(it->second, value, key);
    }
}

void JSON_PropertyReader::Adjust(JSONArray& target, const JSONArray& adjustment)
{
    target.insert(target.end(), adjustment.begin(), adjustment.end());
}

void JSON_PropertyReader::Adjust(JSONValue& target, const JSONValue& adjustment)
{
    AdjustValue(target, adjustment, "");
}

namespace
{
void ReaderRefuseNegative(const JSONObject* object, const std::string& name)
{
    const json* value = Find(object, name);
    if (value != nullptr && value->is_number_integer() && !value->is_number_unsigned() && value->get<int64_t>() < 0)
        throw JSON_IncompatibleTypeException(name, "a negative value for an unsigned one");
}
} // namespace

void JSON_PropertyReader::ReadNonNegative(unsigned int& out, const std::string& name)
{
    ReaderRefuseNegative(m_pObject, name);
    Read(out, name);
}

void JSON_PropertyReader::ReadNonNegative(unsigned long long& out, const std::string& name)
{
    ReaderRefuseNegative(m_pObject, name);
    Read(out, name);
}

// --- Flag sets ---

void JSON_PropertyReader::Read(unsigned long long& out, const std::string& name, IFlagStringConvertor& convertor,
                               unsigned int category)
{
    if (m_bOptional && !HoldsName(*this, name))
        return;
    COptionalCleared cleared(m_bOptional);

    // One name as a text, or a list of names; the base decides unless it is absent or null.
    const json* base = Find(m_pObject, name);
    const json* shape = (base != nullptr && !base->is_null()) ? base : Find(m_pAdjustmentObject, name);
    std::vector<std::string> names;
    if (shape != nullptr && shape->is_string())
    {
        std::string single;
        ReadFromObject(single, name);
        names.push_back(single);
    }
    else
    {
        Read(names, name);
    }

    if (m_pAdjustmentObject == nullptr)
        out = 0;
    for (const std::string& flag : names)
        out |= convertor.StringToFlag(category, flag);
}

bool JSON_PropertyReader::ReadIfExists(unsigned long long& out, const std::string& name,
                                       IFlagStringConvertor& convertor, unsigned int category)
{
    if (!HoldsName(*this, name))
        return false;
    return ReadsWithoutFailing(m_bOptional, [&] { Read(out, name, convertor, category); });
}

bool JSON_PropertyReader::ReadIfExists(unsigned int& out, const std::string& name, IFlagStringConvertor& convertor,
                                       unsigned int category)
{
    unsigned long long wide = out;
    if (!ReadIfExists(wide, name, convertor, category))
        return false;
    out = static_cast<unsigned int>(wide);
    return true;
}

// --- The instantiations the game uses ---

#define KESH5_READER_SCALAR(T)                                                                                         \
    template void JSON_PropertyReader::Read<T>(T&, const std::string&);                                                \
    template void JSON_PropertyReader::ReadFromObject<T>(T&, const std::string&);                                      \
    template bool JSON_PropertyReader::ReadIfExists<T>(T&, const std::string&);                                        \
    template void JSON_PropertyReader::Read<T>(T&, int);                                                               \
    template void JSON_PropertyReader::ReadFromArray<T>(T&, int);                                                      \
    template bool JSON_PropertyReader::ReadIfExists<T>(T&, int);

#define KESH5_READER_LIST(E)                                                                                           \
    template void JSON_PropertyReader::Read<E>(std::vector<E>&, const std::string&);                                   \
    template bool JSON_PropertyReader::ReadIfExists<E>(std::vector<E>&, const std::string&);                           \
    template void JSON_PropertyReader::Read<E>(std::vector<E>&, int);

KESH5_READER_SCALAR(int)
KESH5_READER_SCALAR(unsigned int)
KESH5_READER_SCALAR(long long)
KESH5_READER_SCALAR(unsigned long long)
KESH5_READER_SCALAR(double)
KESH5_READER_SCALAR(float)
KESH5_READER_SCALAR(bool)
KESH5_READER_SCALAR(std::string)
KESH5_READER_SCALAR(JSONObject)
KESH5_READER_SCALAR(JSONArray)

KESH5_READER_LIST(int)
KESH5_READER_LIST(double)
KESH5_READER_LIST(std::string)
KESH5_READER_LIST(bool)
KESH5_READER_LIST(JSONObject)

#undef KESH5_READER_SCALAR
#undef KESH5_READER_LIST
