#pragma once

#include <cstdint>

// A reference count kept by whoever registers the object; 2147483647 means "not counted".
class CReferenceCounted
{
public:
    virtual ~CReferenceCounted() = default;

    int32_t m_iRefCount = 2147483647;
};
