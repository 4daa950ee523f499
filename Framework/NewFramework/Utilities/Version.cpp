#include "Framework/NewFramework/Utilities/Version.h"

#include "Framework/NewFramework/Utilities/StringHelper.h"

CVersion::CVersion(int major, int minor, int patch)
    : m_major(static_cast<uint8_t>(major)), m_minor(static_cast<uint8_t>(minor)), m_patch(static_cast<uint8_t>(patch))
{
    m_number = static_cast<int>(ConstructIntVersion());
    m_text = ConstructStrVersion();
}

CVersion::CVersion(int number)
{
    SetVersion(number);
}

void CVersion::SetVersion(int number)
{
    m_number = number;
    const int major = number / 10000;
    const int minor = (number - major * 10000) / 100;
    const int patch = number - major * 10000 - minor * 100;
    m_major = static_cast<uint8_t>(major);
    m_minor = static_cast<uint8_t>(minor);
    m_patch = static_cast<uint8_t>(patch);
    m_text = ConstructStrVersion();
}

unsigned int CVersion::ConstructIntVersion() const
{
    return m_minor * 100u + m_patch + m_major * 10000u;
}

std::string CVersion::ConstructStrVersionMajorMinor() const
{
    return StringHelper::Format("%d.%d", m_major, m_minor);
}

std::string CVersion::ConstructStrVersion() const
{
    std::string text = ConstructStrVersionMajorMinor();
    if (m_patch != 0)
        text += StringHelper::Format(".%d", m_patch);
    return text;
}

bool CVersion::IsEquivalent(const CVersion& other, bool comparePatch, bool compareMinor) const
{
    if (m_major != other.m_major)
        return false;
    if (compareMinor && m_minor != other.m_minor)
        return false;
    if (comparePatch && m_patch != other.m_patch)
        return false;
    return true;
}
