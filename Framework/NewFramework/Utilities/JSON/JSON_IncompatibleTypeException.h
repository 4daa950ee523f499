#pragma once

#include <string>

#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"

// A property was found but holds another kind of value than the one asked for.
class JSON_IncompatibleTypeException : public JSON_PropertyException
{
public:
    JSON_IncompatibleTypeException(const std::string& name, const std::string& detail)
        : JSON_PropertyException(name, "Type mismatch: attempted to read property using incompatible type - " + detail)
    {
    }
};
