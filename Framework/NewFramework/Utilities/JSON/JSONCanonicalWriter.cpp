#include "Framework/NewFramework/Utilities/JSON/JSONCanonicalWriter.h"

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <sstream>

#include <nlohmann/json.hpp>

namespace
{
void CanonicalAppendEscape(uint32_t unit, std::string& out)
{
    static const char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 15];
}

// The code point of the UTF-8 sequence at text[at], and its length; length 0 when invalid.
uint32_t CanonicalDecodeUtf8(const std::string& text, size_t at, size_t& length)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    uint32_t code = 0;
    uint32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        length = 0;
        return 0;
    }
    if (at + length > text.size())
    {
        length = 0;
        return 0;
    }
    for (size_t i = 1; i < length; ++i)
    {
        if ((byte(at + i) & 0xC0) != 0x80)
        {
            length = 0;
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    {
        length = 0;
        return 0;
    }
    return code;
}
} // namespace

std::string CJSONCanonicalWriter::Write(const JSONValue& value)
{
    std::string out;
    Append(value, out);
    return out;
}

std::string CJSONCanonicalWriter::Write(const JSONObject& object)
{
    return Write(JSONValue(object));
}

std::string CJSONCanonicalWriter::Write(const JSONArray& array)
{
    return Write(JSONValue(array));
}

void CJSONCanonicalWriter::Append(const JSONValue& value, std::string& out)
{
    switch (value.type())
    {
    case nlohmann::json::value_t::object:
    {
        // The model keeps members by name, so walking it gives ascending byte order.
        out += '{';
        bool first = true;
        for (const auto& [name, member] : value.get_ref<const JSONObject&>())
        {
            if (!first)
                out += ',';
            first = false;
            AppendString(name, out);
            out += ':';
            Append(member, out);
        }
        out += '}';
        return;
    }
    case nlohmann::json::value_t::array:
    {
        out += '[';
        bool first = true;
        for (const JSONValue& element : value.get_ref<const JSONArray&>())
        {
            if (!first)
                out += ',';
            first = false;
            Append(element, out);
        }
        out += ']';
        return;
    }
    case nlohmann::json::value_t::string:
        AppendString(value.get_ref<const std::string&>(), out);
        return;
    case nlohmann::json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case nlohmann::json::value_t::number_integer:
        out += std::to_string(value.get<long long>());
        return;
    case nlohmann::json::value_t::number_unsigned:
        out += std::to_string(value.get<unsigned long long>());
        return;
    case nlohmann::json::value_t::number_float:
        AppendReal(value.get<double>(), out);
        return;
    default:
        out += "null";
        return;
    }
}

void CJSONCanonicalWriter::AppendString(const std::string& text, std::string& out)
{
    out += '"';
    size_t at = 0;
    while (at < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x80)
        {
            switch (c)
            {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F)
                    CanonicalAppendEscape(c, out);
                else
                    out += static_cast<char>(c);
            }
            ++at;
            continue;
        }
        size_t length = 0;
        const uint32_t code = CanonicalDecodeUtf8(text, at, length);
        if (length == 0)
        {
            CanonicalAppendEscape(0xFFFD, out);
            ++at;
            continue;
        }
        if (code >= 0x10000)
        {
            const uint32_t offset = code - 0x10000;
            CanonicalAppendEscape(0xD800 + (offset >> 10), out);
            CanonicalAppendEscape(0xDC00 + (offset & 0x3FF), out);
        }
        else
        {
            CanonicalAppendEscape(code, out);
        }
        at += length;
    }
    out += '"';
}

void CJSONCanonicalWriter::AppendReal(double value, std::string& out)
{
    if (!std::isfinite(value))
    {
        out += "null";
        return;
    }
    // The classic locale: a decimal comma would change every checksum.
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << std::showpoint << std::setprecision(17) << value;
    out += stream.str();
}
