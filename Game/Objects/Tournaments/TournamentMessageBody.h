#pragma once

#include <string>

#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"

namespace Tournament
{
// A record read from a message's body: fields the body lacks (or a body that is not JSON, which
// is logged) keep the record's defaults.
template <typename R> R ReadMessageBody(const std::string& text)
{
    R record;
    jsoncpp_archive archive;
    archive.Deserialize(record, text);
    return record;
}
} // namespace Tournament
