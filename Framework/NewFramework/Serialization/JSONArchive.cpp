#include "Framework/NewFramework/Serialization/JSONArchive.h"

#include <stdexcept>

#include "Framework/NewFramework/Utilities/JSON/JSONNumbers.h"

namespace
{
// Conversions from a read value; another kind throws.
void Convert(const CJSONOrderedValue& value, bool& out)
{
    out = value.GetBool();
}

void Convert(const CJSONOrderedValue& value, int& out)
{
    if (!value.IsInteger())
        throw std::runtime_error("JSONArchive: value is not an integer");
    out = static_cast<int>(value.GetInt64());
}

void Convert(const CJSONOrderedValue& value, unsigned char& out)
{
    int wide = 0;
    Convert(value, wide);
    out = static_cast<unsigned char>(wide);
}

void Convert(const CJSONOrderedValue& value, unsigned long long& out)
{
    if (!value.IsInteger())
        throw std::runtime_error("JSONArchive: value is not an integer");
    out = value.GetUInt64();
}

void Convert(const CJSONOrderedValue& value, unsigned int& out)
{
    unsigned long long wide = 0;
    Convert(value, wide);
    out = static_cast<unsigned int>(wide);
}

void Convert(const CJSONOrderedValue& value, long long& out)
{
    if (!value.IsInteger())
        throw std::runtime_error("JSONArchive: value is not an integer");
    out = value.GetInt64();
}

void Convert(const CJSONOrderedValue& value, double& out)
{
    out = value.GetReal();
}

void Convert(const CJSONOrderedValue& value, float& out)
{
    out = NarrowJSONReal(value.GetReal());
}

void Convert(const CJSONOrderedValue& value, std::string& out)
{
    out = value.GetString();
}
} // namespace

// --- Writing ---

JSONArchive& JSONArchive::operator<<(bool value)
{
    Commit(CJSONOrderedValue::FromBool(value), TakeKeyed());
    return *this;
}

JSONArchive& JSONArchive::operator<<(unsigned char value)
{
    Commit(CJSONOrderedValue::FromInt64(value), TakeKeyed());
    return *this;
}

JSONArchive& JSONArchive::operator<<(int value)
{
    Commit(CJSONOrderedValue::FromInt64(value), TakeKeyed());
    return *this;
}

JSONArchive& JSONArchive::operator<<(unsigned int value)
{
    Commit(CJSONOrderedValue::FromUInt64(value), TakeKeyed());
    return *this;
}

JSONArchive& JSONArchive::operator<<(long long value)
{
    Commit(CJSONOrderedValue::FromInt64(value), TakeKeyed());
    return *this;
}

JSONArchive& JSONArchive::operator<<(unsigned long long value)
{
    Commit(CJSONOrderedValue::FromUInt64(value), TakeKeyed());
    return *this;
}

JSONArchive& JSONArchive::operator<<(float value)
{
    Commit(CJSONOrderedValue::FromReal(value), TakeKeyed());
    return *this;
}

JSONArchive& JSONArchive::operator<<(double value)
{
    Commit(CJSONOrderedValue::FromReal(value), TakeKeyed());
    return *this;
}

JSONArchive& JSONArchive::operator<<(const std::string& value)
{
    Commit(CJSONOrderedValue::FromString(value), TakeKeyed());
    return *this;
}

bool JSONArchive::TakeKeyed() const
{
    const bool keyed = m_bKeyed;
    m_bKeyed = false;
    return keyed;
}

void JSONArchive::StageNew(CJSONOrderedValue container) const
{
    m_containers.push_back(std::move(container));
}

void JSONArchive::Commit(CJSONOrderedValue value, bool keyed) const
{
    std::string name;
    if (keyed && !m_keys.empty())
    {
        name = std::move(m_keys.back());
        m_keys.pop_back();
    }
    if (m_containers.empty() || !m_containers.back().IsContainer())
        throw std::logic_error("JSONArchive: a value was written with no container staged");
    m_containers.back().Append(std::move(name), std::move(value));
}

CJSONOrderedValue JSONArchive::Unstage() const
{
    if (m_containers.empty())
        throw std::logic_error("JSONArchive: nothing to unstage");
    CJSONOrderedValue top = std::move(m_containers.back());
    m_containers.pop_back();
    if (!m_cursors.empty())
    {
        m_cursors.pop_back();
        if (!m_cursors.empty())
            ++m_cursors.back();
    }
    return top;
}

void JSONArchive::FinishSerializable(bool keyed) const
{
    // The document's root record stays staged as the root.
    if (m_containers.size() <= 1)
        return;
    CJSONOrderedValue object = Unstage();
    const CJSONOrderedValue::Members& members = object.GetMembers();
    if (!members.empty() && members.front().m_name.empty())
    {
        // The record wrote its values by position: keep them as an array.
        CJSONOrderedValue array = CJSONOrderedValue::MakeArray();
        for (const CJSONOrderedValue::SMember& member : members)
            array.Append("", member.m_value);
        Commit(std::move(array), keyed);
        return;
    }
    Commit(std::move(object), keyed);
}

std::string JSONArchive::GetOutputString() const
{
    if (m_containers.empty())
        return "";
    return m_containers.back().ToCompactString();
}

// --- Reading ---

void JSONArchive::SetInputString(const std::string& text) const
{
    Reset();
    CJSONOrderedValue root = CJSONOrderedValue::Parse(text);
    if (!root.IsObject())
        throw std::runtime_error("JSONArchive: the document's root is not an object");
    m_containers.push_back(std::move(root));
    m_cursors.push_back(0);
}

void JSONArchive::Reset() const
{
    m_placement.clear();
    m_containers.clear();
    m_cursors.clear();
}

bool JSONArchive::IsSequential() const
{
    if (m_placement.empty())
        return true;
    const bool sequential = m_placement.back();
    m_placement.pop_back();
    return sequential;
}

void JSONArchive::MarkInPlace() const
{
    if (m_placement.empty())
        m_placement.push_back(false);
    else
        m_placement.back() = false;
}

unsigned int JSONArchive::GetTopSize() const
{
    if (m_containers.empty())
        return 0;
    return static_cast<unsigned int>(m_containers.back().Size());
}

template <typename T> bool JSONArchive::GetNextBasicType(T& value) const
{
    const bool sequential = IsSequential();
    if (m_containers.empty() || m_cursors.size() != m_containers.size())
        throw std::logic_error("JSONArchive: no container entered for reading");
    unsigned int& cursor = m_cursors.back();
    if (cursor >= m_containers.back().Size())
    {
        if (sequential)
            ++cursor;
        return false;
    }
    Convert(m_containers.back().GetChild(cursor), value);
    if (sequential)
        ++cursor;
    return true;
}

const JSONArchive& JSONArchive::operator>>(bool& value) const
{
    GetNextBasicType(value);
    return *this;
}

const JSONArchive& JSONArchive::operator>>(unsigned char& value) const
{
    GetNextBasicType(value);
    return *this;
}

const JSONArchive& JSONArchive::operator>>(int& value) const
{
    GetNextBasicType(value);
    return *this;
}

const JSONArchive& JSONArchive::operator>>(unsigned int& value) const
{
    GetNextBasicType(value);
    return *this;
}

const JSONArchive& JSONArchive::operator>>(long long& value) const
{
    GetNextBasicType(value);
    return *this;
}

const JSONArchive& JSONArchive::operator>>(unsigned long long& value) const
{
    GetNextBasicType(value);
    return *this;
}

const JSONArchive& JSONArchive::operator>>(float& value) const
{
    GetNextBasicType(value);
    return *this;
}

const JSONArchive& JSONArchive::operator>>(double& value) const
{
    GetNextBasicType(value);
    return *this;
}

const JSONArchive& JSONArchive::operator>>(std::string& value) const
{
    GetNextBasicType(value);
    return *this;
}

bool JSONArchive::StageNextAs() const
{
    if (m_containers.empty() || m_cursors.size() != m_containers.size())
        throw std::logic_error("JSONArchive: no container entered for reading");
    unsigned int& cursor = m_cursors.back();
    const CJSONOrderedValue& next = m_containers.back().GetChild(cursor); // throws past the end
    if (next.IsNull())
    {
        ++cursor;
        return false;
    }
    if (!next.IsContainer())
        throw std::runtime_error("JSONArchive: expected an object or array, found a plain value");
    CJSONOrderedValue copy = next;
    m_containers.push_back(std::move(copy));
    m_cursors.push_back(0);
    return true;
}

JSONArchive::SNamedRead JSONArchive::EnterNamed(const std::string& name, bool basicTarget) const
{
    SNamedRead read;
    read.m_containerDepth = m_containers.size();
    read.m_cursorDepth = m_cursors.size();
    read.m_placementDepth = m_placement.size();
    if (m_containers.empty() || m_cursors.size() != m_containers.size())
        return read;

    const CJSONOrderedValue& current = m_containers.back();
    if (current.IsArray())
    {
        // A record stored by position: read it in place from a copy.
        CJSONOrderedValue copy = current;
        m_containers.push_back(std::move(copy));
        m_cursors.push_back(0);
        MarkInPlace();
        read.m_bFound = true;
        return read;
    }

    const CJSONOrderedValue::Members& members = current.GetMembers();
    for (size_t i = 0; i < members.size(); ++i)
    {
        if (members[i].m_name != name)
            continue;
        const CJSONOrderedValue& value = members[i].m_value;
        // Types are strict: a plain value never fills a list or record, nor a container a plain value.
        if (value.IsNull() || value.IsContainer() == basicTarget)
            return read;
        if (value.IsContainer())
        {
            CJSONOrderedValue copy = value;
            m_containers.push_back(std::move(copy));
            m_cursors.push_back(0);
        }
        else
        {
            // The read position stays on the member afterwards.
            m_cursors.back() = static_cast<unsigned int>(i);
        }
        MarkInPlace();
        read.m_bFound = true;
        return read;
    }
    return read;
}

void JSONArchive::LeaveNamed(const SNamedRead& read) const
{
    // Drops what the named read entered, and whatever a failed read inside it left behind.
    if (m_containers.size() > read.m_containerDepth)
        m_containers.resize(read.m_containerDepth);
    if (m_cursors.size() > read.m_cursorDepth)
        m_cursors.resize(read.m_cursorDepth);
    if (m_placement.size() > read.m_placementDepth)
        m_placement.resize(read.m_placementDepth);
}
