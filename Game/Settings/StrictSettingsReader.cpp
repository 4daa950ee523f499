#include "Game/Settings/StrictSettingsReader.h"

#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace
{
// Parsed text gives non-negative integers the unsigned kind; values built in code may be signed.
bool IsNonNegativeInteger(const nlohmann::json& value)
{
    return value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0);
}
} // namespace

CSettingsTypeError::CSettingsTypeError(const std::string& block, const std::string& key, const char* expected)
    : std::runtime_error(block + " settings: \"" + key + "\" is not " + expected)
{
}

CStrictSettingsReader::CStrictSettingsReader(const nlohmann::json& object, std::string block)
    : m_Object(object), m_Block(std::move(block))
{
}

const nlohmann::json* CStrictSettingsReader::Find(const char* key) const
{
    const auto found = m_Object.find(key);
    return found == m_Object.end() ? nullptr : &*found;
}

void CStrictSettingsReader::Refuse(const char* key, const char* expected) const
{
    throw CSettingsTypeError(m_Block, key, expected);
}

void CStrictSettingsReader::Read(const char* key, bool& target)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr)
        return;
    if (!value->is_boolean())
        Refuse(key, "a boolean");
    Store(target, value->get<bool>());
}

void CStrictSettingsReader::Read(const char* key, int64_t& target)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr)
        return;
    if (!value->is_number_integer() ||
        (value->is_number_unsigned() && value->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())))
        Refuse(key, "a signed 64-bit integer");
    Store(target, value->get<int64_t>());
}

void CStrictSettingsReader::Read(const char* key, int32_t& target)
{
    if (Find(key) == nullptr)
        return;
    int64_t wide = target;
    Read(key, wide);
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        Refuse(key, "a 32-bit integer");
    Store(target, static_cast<int32_t>(wide));
}

void CStrictSettingsReader::Read(const char* key, uint64_t& target)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr)
        return;
    if (!IsNonNegativeInteger(*value))
        Refuse(key, "an unsigned integer");
    Store(target, value->get<uint64_t>());
}

void CStrictSettingsReader::Read(const char* key, uint32_t& target)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr)
        return;
    if (!IsNonNegativeInteger(*value) || value->get<uint64_t>() > std::numeric_limits<uint32_t>::max())
        Refuse(key, "an unsigned 32-bit integer");
    Store(target, value->get<uint32_t>());
}

void CStrictSettingsReader::Read(const char* key, float& target)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr)
        return;
    if (!value->is_number())
        Refuse(key, "a number");
    Store(target, value->get<float>());
}

void CStrictSettingsReader::Read(const char* key, std::string& target)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr)
        return;
    if (!value->is_string())
        Refuse(key, "a text");
    Store(target, value->get<std::string>());
}

void CStrictSettingsReader::ReadReplacing(const char* key, std::vector<std::string>& target)
{
    std::vector<std::string> list;
    if (const nlohmann::json* value = Find(key))
    {
        if (!value->is_array())
            Refuse(key, "a list");
        for (const nlohmann::json& element : *value)
        {
            if (!element.is_string())
                Refuse(key, "a list of texts");
            list.push_back(element.get<std::string>());
        }
    }
    Store(target, std::move(list));
}
