#pragma once

#include <string>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// The one compact text of a JSON value that checksums and digests are taken over, so two
// clients with the same data compute the same numbers whatever order or spacing their files
// used. No white space; object members in ascending byte order of their names; integers in
// decimal; reals with 17 significant digits, trailing zeros kept ("0.10000000000000001",
// "1.0000000000000000e+21"); texts as pure ASCII: the quote, the backslash and control
// characters escaped, every other character outside ASCII as \uXXXX (surrogate pairs above
// the basic plane) and an invalid UTF-8 byte as \ufffd. A real that is not finite is written
// as null. Peers compare checksums of this text, so the form never changes.
class CJSONCanonicalWriter
{
public:
    static std::string Write(const JSONValue& value);
    static std::string Write(const JSONObject& object);
    static std::string Write(const JSONArray& array);

private:
    static void Append(const JSONValue& value, std::string& out);
    static void AppendString(const std::string& text, std::string& out);
    static void AppendReal(double value, std::string& out);
};
