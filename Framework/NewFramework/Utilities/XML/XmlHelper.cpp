#include "Framework/NewFramework/Utilities/XML/XmlHelper.h"

#include <charconv>
#include <sstream>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace XmlHelper
{
namespace
{
// Whether the text is a plain decimal number: an optional minus, digits, and for a real at most
// one point after the first digit. Such text reads the same through std::from_chars as through a
// string stream, whose set-up costs far more than the read.
bool IsPlainDecimal(std::string_view text, bool real)
{
    size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return false;
    bool point = false;
    for (; at < text.size(); ++at)
    {
        const char c = text[at];
        if (c == '.' && real && !point)
            point = true;
        else if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The value's description is built only for the error: attributes are read by the thousand while
// content loads, and almost all of them are valid. Plain numbers are read directly; anything else
// (blanks, a sign, an exponent, trailing text, a value out of range) goes through the stream.
template <typename T, typename What> T FromText(std::string_view text, const What& what, const char* kind)
{
    if (IsPlainDecimal(text, std::is_floating_point_v<T>))
    {
        T value{};
        const char* end = text.data() + text.size();
        std::from_chars_result read{};
        if constexpr (std::is_floating_point_v<T>)
            read = std::from_chars(text.data(), end, value, std::chars_format::fixed);
        else
            read = std::from_chars(text.data(), end, value);
        if (read.ec == std::errc() && read.ptr == end)
            return value;
    }
    std::istringstream stream{std::string(text)};
    T value{};
    stream >> value;
    if (text.empty() || stream.fail())
        throw CXmlException("Invalid " + std::string(kind) + " value \"" + std::string(text) + "\" for " + what());
    return value;
}

template <typename What> unsigned int UnsignedFromText(std::string_view text, const What& what)
{
    // A stream reads "-1" into an unsigned as a huge value; a negative count is an error here.
    if (text.find('-') != std::string_view::npos)
        throw CXmlException("Invalid unsigned value \"" + std::string(text) + "\" for " + what());
    return FromText<unsigned int>(text, what, "unsigned");
}

template <typename What> bool BoolFromText(const std::string& text, const What& what)
{
    if (text == "1")
        return true;
    if (text == "0")
        return false;
    throw CXmlException("Invalid boolean value \"" + text + "\" for " + what());
}

const char* RequireAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    if (!value)
        throw CXmlException(std::string("Attribute '") + name + "' missing in element '" + element.Name() + "'");
    return value;
}

// Names an attribute for an error, when one is thrown.
auto Describe(const tinyxml2::XMLElement& element, const char* name)
{
    return [&element, name] { return std::string("attribute '") + name + "' of element '" + element.Name() + "'"; };
}

auto Given(const std::string& what)
{
    return [&what] { return what; };
}
} // namespace

void Parse(tinyxml2::XMLDocument& document, const std::string& text, const std::string& name, bool condenseWhitespace)
{
    // The whitespace mode is fixed when the document is constructed: an empty document of the mode
    // asked for is parsed in place, any other through a fresh one and a copy.
    const tinyxml2::Whitespace mode =
        condenseWhitespace ? tinyxml2::COLLAPSE_WHITESPACE : tinyxml2::PRESERVE_WHITESPACE;
    if (document.NoChildren() && document.WhitespaceMode() == mode && document.ProcessEntities())
    {
        if (document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS)
            return;
        const char* detail = document.ErrorStr();
        const std::string message = name + ": " + (detail ? detail : "XML parse error");
        // A refused text leaves the document as it was, empty.
        document.Clear();
        throw CXmlException(message);
    }
    tinyxml2::XMLDocument parsed(true, mode);
    if (parsed.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
    {
        const char* detail = parsed.ErrorStr();
        throw CXmlException(name + ": " + (detail ? detail : "XML parse error"));
    }
    document.Clear();
    parsed.DeepCopy(&document);
}

const tinyxml2::XMLElement* FirstChild(const tinyxml2::XMLNode& parent, const char* name)
{
    const tinyxml2::XMLElement* child = parent.FirstChildElement(name);
    if (!child)
    {
        const tinyxml2::XMLElement* asElement = parent.ToElement();
        std::string parentName = asElement ? asElement->Name() : "document";
        throw CXmlException(std::string("Element '") + name + "' missing in '" + parentName + "'");
    }
    return child;
}

bool HasAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    return element.Attribute(name) != nullptr;
}

std::string GetString(const tinyxml2::XMLElement& element, const char* name)
{
    return RequireAttribute(element, name);
}

int GetInt(const tinyxml2::XMLElement& element, const char* name)
{
    return FromText<int>(RequireAttribute(element, name), Describe(element, name), "integer");
}

unsigned int GetUnsigned(const tinyxml2::XMLElement& element, const char* name)
{
    return UnsignedFromText(RequireAttribute(element, name), Describe(element, name));
}

float GetFloat(const tinyxml2::XMLElement& element, const char* name)
{
    return FromText<float>(RequireAttribute(element, name), Describe(element, name), "real");
}

double GetDouble(const tinyxml2::XMLElement& element, const char* name)
{
    return FromText<double>(RequireAttribute(element, name), Describe(element, name), "real");
}

bool GetBool(const tinyxml2::XMLElement& element, const char* name)
{
    return BoolFromText(RequireAttribute(element, name), Describe(element, name));
}

std::string GetString(const tinyxml2::XMLElement& element, const char* name, const std::string& fallback)
{
    const char* value = element.Attribute(name);
    return value ? std::string(value) : fallback;
}

int GetInt(const tinyxml2::XMLElement& element, const char* name, int fallback)
{
    const char* value = element.Attribute(name);
    return value ? FromText<int>(value, Describe(element, name), "integer") : fallback;
}

float GetFloat(const tinyxml2::XMLElement& element, const char* name, float fallback)
{
    const char* value = element.Attribute(name);
    return value ? FromText<float>(value, Describe(element, name), "real") : fallback;
}

bool GetBool(const tinyxml2::XMLElement& element, const char* name, bool fallback)
{
    const char* value = element.Attribute(name);
    return value ? BoolFromText(value, Describe(element, name)) : fallback;
}

int ToInt(const std::string& text, const std::string& what)
{
    return FromText<int>(text, Given(what), "integer");
}

unsigned int ToUnsigned(const std::string& text, const std::string& what)
{
    return UnsignedFromText(text, Given(what));
}

float ToFloat(const std::string& text, const std::string& what)
{
    return FromText<float>(text, Given(what), "real");
}

double ToDouble(const std::string& text, const std::string& what)
{
    return FromText<double>(text, Given(what), "real");
}

bool ToBool(const std::string& text, const std::string& what)
{
    return BoolFromText(text, Given(what));
}
} // namespace XmlHelper
