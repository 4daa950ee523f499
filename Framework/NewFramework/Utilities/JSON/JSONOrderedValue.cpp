#include "Framework/NewFramework/Utilities/JSON/JSONOrderedValue.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace
{
using json = nlohmann::json;

std::runtime_error KindError(const char* wanted)
{
    return std::runtime_error(std::string("JSON value is not ") + wanted);
}

std::string QuotedText(const std::string& text)
{
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Builds an ordered value from nlohmann's parse events, keeping every member as it comes.
class COrderedBuilder : public nlohmann::json_sax<json>
{
public:
    CJSONOrderedValue m_root;

    bool null() override { return Add(CJSONOrderedValue()); }
    bool boolean(bool value) override { return Add(CJSONOrderedValue::FromBool(value)); }
    bool number_integer(number_integer_t value) override { return Add(CJSONOrderedValue::FromInt64(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Add(CJSONOrderedValue::FromUInt64(value)); }
    bool number_float(number_float_t value, const string_t&) override
    {
        return Add(CJSONOrderedValue::FromReal(value));
    }
    bool string(string_t& value) override { return Add(CJSONOrderedValue::FromString(std::move(value))); }
    bool binary(binary_t&) override { throw std::runtime_error("JSON binary values are not supported"); }
    bool start_object(std::size_t) override { return Open(CJSONOrderedValue::MakeObject()); }
    bool key(string_t& value) override
    {
        m_key = std::move(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(CJSONOrderedValue::MakeArray()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override
    {
        throw std::runtime_error(error.what());
    }

private:
    // Where the value went, so a container can be entered. The open containers never move: only
    // the innermost one grows while it is open.
    CJSONOrderedValue* Place(CJSONOrderedValue value)
    {
        if (m_open.empty())
        {
            m_root = std::move(value);
            return &m_root;
        }
        CJSONOrderedValue& placed = m_open.back()->Append(std::move(m_key), std::move(value));
        m_key.clear();
        return &placed;
    }

    bool Add(CJSONOrderedValue value)
    {
        Place(std::move(value));
        return true;
    }

    bool Open(CJSONOrderedValue container)
    {
        if (static_cast<int>(m_open.size()) >= CJSONOrderedValue::kMaxDepth)
            throw std::runtime_error("JSON nesting is too deep");
        m_open.push_back(Place(std::move(container)));
        return true;
    }

    bool Close()
    {
        m_open.pop_back();
        return true;
    }

    std::vector<CJSONOrderedValue*> m_open;
    std::string m_key;
};
} // namespace

CJSONOrderedValue CJSONOrderedValue::FromBool(bool value)
{
    CJSONOrderedValue result;
    result.m_kind = Boolean;
    result.m_bool = value;
    return result;
}

CJSONOrderedValue CJSONOrderedValue::FromInt64(int64_t value)
{
    CJSONOrderedValue result;
    result.m_kind = Integer;
    result.m_integer = value;
    return result;
}

CJSONOrderedValue CJSONOrderedValue::FromUInt64(uint64_t value)
{
    CJSONOrderedValue result;
    result.m_kind = Unsigned;
    result.m_unsigned = value;
    return result;
}

CJSONOrderedValue CJSONOrderedValue::FromReal(double value)
{
    CJSONOrderedValue result;
    result.m_kind = Real;
    result.m_real = value;
    return result;
}

CJSONOrderedValue CJSONOrderedValue::FromString(std::string value)
{
    CJSONOrderedValue result;
    result.m_kind = String;
    result.m_string = std::move(value);
    return result;
}

CJSONOrderedValue CJSONOrderedValue::MakeObject()
{
    CJSONOrderedValue result;
    result.m_kind = Object;
    return result;
}

CJSONOrderedValue CJSONOrderedValue::MakeArray()
{
    CJSONOrderedValue result;
    result.m_kind = Array;
    return result;
}

CJSONOrderedValue CJSONOrderedValue::Parse(const std::string& text)
{
    COrderedBuilder builder;
    json::sax_parse(text, &builder);
    return std::move(builder.m_root);
}

size_t CJSONOrderedValue::Size() const
{
    if (m_kind == Object)
        return m_members.size();
    if (m_kind == Array)
        return m_elements.size();
    return 0;
}

bool CJSONOrderedValue::GetBool() const
{
    if (m_kind != Boolean)
        throw KindError("a boolean");
    return m_bool;
}

int64_t CJSONOrderedValue::GetInt64() const
{
    if (m_kind == Integer)
        return m_integer;
    if (m_kind == Unsigned)
        return static_cast<int64_t>(m_unsigned);
    throw KindError("an integer");
}

uint64_t CJSONOrderedValue::GetUInt64() const
{
    if (m_kind == Unsigned)
        return m_unsigned;
    if (m_kind == Integer)
        return static_cast<uint64_t>(m_integer);
    throw KindError("an integer");
}

double CJSONOrderedValue::GetReal() const
{
    if (m_kind == Real)
        return m_real;
    if (m_kind == Integer)
        return static_cast<double>(m_integer);
    if (m_kind == Unsigned)
        return static_cast<double>(m_unsigned);
    throw KindError("a number");
}

const std::string& CJSONOrderedValue::GetString() const
{
    if (m_kind != String)
        throw KindError("a string");
    return m_string;
}

const CJSONOrderedValue::Members& CJSONOrderedValue::GetMembers() const
{
    if (m_kind != Object)
        throw KindError("an object");
    return m_members;
}

const CJSONOrderedValue::Elements& CJSONOrderedValue::GetElements() const
{
    if (m_kind != Array)
        throw KindError("an array");
    return m_elements;
}

const CJSONOrderedValue& CJSONOrderedValue::GetChild(size_t index) const
{
    if (index >= Size())
        throw std::out_of_range("JSON child index out of range");
    return m_kind == Object ? m_members[index].m_value : m_elements[index];
}

CJSONOrderedValue& CJSONOrderedValue::Append(std::string name, CJSONOrderedValue value)
{
    if (m_kind == Object)
        return m_members.emplace_back(SMember{std::move(name), std::move(value)}).m_value;
    if (m_kind == Array)
        return m_elements.emplace_back(std::move(value));
    throw KindError("a container");
}

std::string CJSONOrderedValue::ToCompactString() const
{
    std::string out;
    AppendText(out);
    return out;
}

void CJSONOrderedValue::AppendText(std::string& out) const
{
    switch (m_kind)
    {
    case Null:
        out += "null";
        break;
    case Boolean:
        out += m_bool ? "true" : "false";
        break;
    case Integer:
        out += std::to_string(m_integer);
        break;
    case Unsigned:
        out += std::to_string(m_unsigned);
        break;
    case Real:
        // nlohmann writes the shortest text that reads back exactly, keeping ".0" on whole
        // numbers; a non-finite real becomes null.
        out += json(m_real).dump();
        break;
    case String:
        out += QuotedText(m_string);
        break;
    case Object:
        out += '{';
        for (size_t i = 0; i < m_members.size(); ++i)
        {
            if (i > 0)
                out += ',';
            out += QuotedText(m_members[i].m_name);
            out += ':';
            m_members[i].m_value.AppendText(out);
        }
        out += '}';
        break;
    case Array:
        out += '[';
        for (size_t i = 0; i < m_elements.size(); ++i)
        {
            if (i > 0)
                out += ',';
            m_elements[i].AppendText(out);
        }
        out += ']';
        break;
    }
}
