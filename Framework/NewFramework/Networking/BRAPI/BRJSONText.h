#pragma once

// The text-level writers and readers of service records over both JSON families. Include this
// after the headers of the records it is used with: the templates find each record's writer and
// reader by name where they are defined. The JSON libraries come whole: this header is for the
// few sources that turn records into text and back.

#include <string>

#include <json/value.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONCPP.h"
// The envelope records, which most users of these templates write and read: in a unity batch an
// earlier source may bring this header in before them, and the templates find only readers and
// writers declared above their own definition.
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"

namespace BRJSON
{
// The record as compact JSON text, members in ascending byte order of their names.
template <class T> const std::string Serialise(const T& record)
{
    return WriteText([&record](JSONObject& object) { Serialise(record, object); });
}

// Reads the record from JSON text; false for empty text, text that does not parse, a top value
// that is no object, or a reader that did not complete.
template <class T> bool TryParse(T& record, const std::string& text)
{
    return ReadText(text, [&record](const JSONObject& object) { return TryParse(record, object); });
}
} // namespace BRJSON

namespace BRJSONCPP
{
// The record as jsoncpp's compact text ended by a line feed.
template <class T> const std::string Serialise(const T& record)
{
    return WriteText([&record](Json::Value& value) { Serialise(record, value); });
}

template <class T> bool TryParse(T& record, const std::string& text)
{
    return ReadText(text, [&record](const Json::Value& value) { return TryParse(record, value); });
}
} // namespace BRJSONCPP
