#include "Framework/NewFramework/Debug/LogBuffer.h"

CLogBuffer::CLogBuffer() : m_lines(kCapacity) {}

void CLogBuffer::Print(const char* line)
{
    m_lines[m_writeIndex] = line ? line : "";
    if (++m_writeIndex >= kCapacity)
    {
        m_writeIndex = 0;
        m_wrapped = true;
    }
}

void CLogBuffer::AddLog(const std::string& line)
{
    Print(line.c_str());
}

template <typename Visit> void CLogBuffer::VisitNewestFirst(Visit visit) const
{
    int count = m_wrapped ? kCapacity : m_writeIndex;
    int index = m_writeIndex;
    for (int i = 0; i < count; ++i)
    {
        index = (index == 0) ? kCapacity - 1 : index - 1;
        visit(m_lines[index]);
    }
}

int CLogBuffer::GetLogsReverse(std::string& out) const
{
    VisitNewestFirst(
        [&out](const std::string& line)
        {
            out += line;
            out += '\n';
        });
    return static_cast<int>(out.size());
}

int CLogBuffer::GetLogs(std::string& out) const
{
    VisitNewestFirst(
        [&out](const std::string& line)
        {
            out += '\n';
            out += line;
        });
    return static_cast<int>(out.size());
}
