#pragma once

#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"

// Sets both reader scales for a group of scaled keys, and back to 1 on every way out.
class CScaledReads
{
public:
    CScaledReads(JSON_PropertyReader& reader, float scale) : m_Reader(reader)
    {
        m_Reader.m_baseScale = scale;
        m_Reader.m_adjustmentScale = scale;
    }
    ~CScaledReads()
    {
        m_Reader.m_baseScale = 1.0f;
        m_Reader.m_adjustmentScale = 1.0f;
    }
    CScaledReads(const CScaledReads&) = delete;
    CScaledReads& operator=(const CScaledReads&) = delete;

private:
    JSON_PropertyReader& m_Reader;
};
