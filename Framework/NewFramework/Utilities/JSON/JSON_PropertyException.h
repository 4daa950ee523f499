#pragma once

#include <stdexcept>
#include <string>

// A property of a definition could not be read: "Error reading property "<name>" <reason>".
class JSON_PropertyException : public std::runtime_error
{
public:
    JSON_PropertyException(const std::string& name, const std::string& reason)
        : std::runtime_error("Error reading property \"" + name + "\" " + reason), m_name(name)
    {
    }

    std::string m_name;
};
