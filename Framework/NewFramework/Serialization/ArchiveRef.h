#pragma once

#include <string>
#include <utility>

// Named values for the record archives: `archive << iArchiveRef("name", value)` writes a member,
// `archive >> oArchiveRef("name", value)` reads one. Both archives share them.

// The named target of a read. A successful read sets the found flag; a missing member leaves the
// destination (and the flag) as they were, so records keep their defaults.
template <typename T> struct oArchiveRef
{
    oArchiveRef(std::string name, T& value) : m_name(std::move(name)), m_pValue(&value) {}

    std::string m_name;
    T* m_pValue;
    mutable bool m_bFound = false;
};

// The named source of a write.
template <typename T> struct iArchiveRef
{
    iArchiveRef(std::string name, const T& value) : m_name(std::move(name)), m_pValue(&value) {}

    std::string m_name;
    const T* m_pValue;
};
