#pragma once

// Typed reads over tinyxml2 that throw on a missing or mistyped element or attribute, for the
// loaders whose files must be complete. Numbers parse as a string stream does: leading blanks
// allowed, trailing text ignored, empty or non-numeric text is an error. Booleans are "0" or "1".
// Only code that reads XML includes this header.

#include <stdexcept>
#include <string>

#include <tinyxml2.h>

namespace XmlHelper
{
class CXmlException : public std::runtime_error
{
public:
    explicit CXmlException(const std::string& message) : std::runtime_error(message) {}
};

// Parses a whole document; throws with tinyxml2's error text (and the given name) on failure,
// leaving the document as it was. An empty document constructed in the whitespace mode asked for
// (tinyxml2::COLLAPSE_WHITESPACE for the default) is parsed in place, with no copy; any other is
// parsed into a fresh document and copied.
void Parse(tinyxml2::XMLDocument& document, const std::string& text, const std::string& name,
           bool condenseWhitespace = true);

// The first child element of the name; throws when there is none.
const tinyxml2::XMLElement* FirstChild(const tinyxml2::XMLNode& parent, const char* name);

bool HasAttribute(const tinyxml2::XMLElement& element, const char* name);

// The attribute's text; throws when the attribute is missing.
std::string GetString(const tinyxml2::XMLElement& element, const char* name);
int GetInt(const tinyxml2::XMLElement& element, const char* name);
unsigned int GetUnsigned(const tinyxml2::XMLElement& element, const char* name);
float GetFloat(const tinyxml2::XMLElement& element, const char* name);
double GetDouble(const tinyxml2::XMLElement& element, const char* name);
bool GetBool(const tinyxml2::XMLElement& element, const char* name);

// The same reads with a default for a missing attribute; a present but mistyped value still throws.
std::string GetString(const tinyxml2::XMLElement& element, const char* name, const std::string& fallback);
int GetInt(const tinyxml2::XMLElement& element, const char* name, int fallback);
float GetFloat(const tinyxml2::XMLElement& element, const char* name, float fallback);
bool GetBool(const tinyxml2::XMLElement& element, const char* name, bool fallback);

// The text conversions themselves, for values that come from element text.
int ToInt(const std::string& text, const std::string& what);
unsigned int ToUnsigned(const std::string& text, const std::string& what);
float ToFloat(const std::string& text, const std::string& what);
double ToDouble(const std::string& text, const std::string& what);
bool ToBool(const std::string& text, const std::string& what);
} // namespace XmlHelper
