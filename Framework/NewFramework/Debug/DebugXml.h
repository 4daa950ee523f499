#pragma once

class CBaseFileIO;

// Named debug switches.
class CDebugXml
{
public:
    explicit CDebugXml(CBaseFileIO* fileIO) : m_pFileIO(fileIO) {}
    CDebugXml(const CDebugXml&) = delete;
    CDebugXml& operator=(const CDebugXml&) = delete;

private:
    CBaseFileIO* m_pFileIO;
};
