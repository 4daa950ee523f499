#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"

#include <memory>

#include <json/reader.h>
#include <json/writer.h>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSONNumbers.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
bool IsContainer(const Json::Value* value)
{
    return value != nullptr && (value->isObject() || value->isArray());
}

// jsoncpp's own conversions; a failed one throws jsoncpp's logic error.
void Convert(const Json::Value& from, bool& out)
{
    out = from.asBool();
}
void Convert(const Json::Value& from, unsigned char& out)
{
    out = static_cast<unsigned char>(from.asUInt64());
}
void Convert(const Json::Value& from, unsigned int& out)
{
    out = static_cast<unsigned int>(from.asUInt64());
}
void Convert(const Json::Value& from, unsigned long long& out)
{
    out = from.asUInt64();
}
void Convert(const Json::Value& from, int& out)
{
    out = static_cast<int>(from.asInt64());
}
void Convert(const Json::Value& from, long long& out)
{
    out = from.asInt64();
}
void Convert(const Json::Value& from, float& out)
{
    out = NarrowJSONReal(from.asDouble());
}
void Convert(const Json::Value& from, double& out)
{
    out = from.asDouble();
}
void Convert(const Json::Value& from, std::string& out)
{
    out = from.asString();
}
} // namespace

// --- trie_ptr ---

jsoncpp_archive::trie_ptr::trie_ptr(const Json::Value* value) : m_pValue(value)
{
    if (IsContainer(m_pValue))
        m_iterator = m_pValue->begin();
}

const Json::Value* jsoncpp_archive::trie_ptr::CurrentChild() const
{
    if (!IsContainer(m_pValue))
    {
        BR_ASSERT(false, "Couldn't retrive child of node as node is not an array or object");
        return nullptr;
    }
    if (m_iterator == m_pValue->end())
        return nullptr;
    return &*m_iterator;
}

const Json::Value* jsoncpp_archive::trie_ptr::Advance()
{
    if (!IsContainer(m_pValue) || m_iterator == m_pValue->end())
        return nullptr;
    ++m_iterator;
    if (m_iterator == m_pValue->end())
        return nullptr;
    return &*m_iterator;
}

const Json::Value* jsoncpp_archive::trie_ptr::AdvanceTo(const std::string& name)
{
    if (!IsContainer(m_pValue))
        return nullptr;
    for (m_iterator = m_pValue->begin(); m_iterator != m_pValue->end(); ++m_iterator)
    {
        if (m_iterator.name() == name)
            return &*m_iterator;
    }
    return nullptr;
}

// --- trie_walker ---

jsoncpp_archive::trie_walker::trie_walker(std::vector<trie_ptr>& stack, const Json::Value* value) : m_stack(stack)
{
    Enter(value);
}

jsoncpp_archive::trie_walker::trie_walker(std::vector<trie_ptr>& stack) : m_stack(stack)
{
    if (m_stack.empty())
    {
        BR_ASSERT(false, "stack is empty");
        return;
    }
    const trie_ptr& top = m_stack.back();
    // Only a container has children; a plain value is read where it stands.
    if (IsContainer(top.CurrentValue()))
        Enter(top.CurrentChild());
}

jsoncpp_archive::trie_walker::~trie_walker()
{
    if (!m_bPushed)
        return;
    m_stack.pop_back();
    if (!m_stack.empty())
        m_stack.back().Advance();
}

void jsoncpp_archive::trie_walker::Enter(const Json::Value* value)
{
    if (!IsContainer(value))
        return;
    m_stack.emplace_back(value);
    m_bPushed = true;
}

// --- Writing ---

jsoncpp_archive& jsoncpp_archive::operator<<(bool value)
{
    CommitBasicType(Json::Value(value));
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator<<(unsigned char value)
{
    CommitBasicType(Json::Value(static_cast<Json::UInt64>(value)));
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator<<(int value)
{
    CommitBasicType(Json::Value(static_cast<Json::Int64>(value)));
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator<<(unsigned int value)
{
    CommitBasicType(Json::Value(static_cast<Json::UInt64>(value)));
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator<<(long long value)
{
    CommitBasicType(Json::Value(static_cast<Json::Int64>(value)));
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator<<(unsigned long long value)
{
    CommitBasicType(Json::Value(static_cast<Json::UInt64>(value)));
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator<<(float value)
{
    CommitBasicType(Json::Value(static_cast<double>(value)));
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator<<(double value)
{
    CommitBasicType(Json::Value(value));
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator<<(const std::string& value)
{
    CommitBasicType(Json::Value(value));
    return *this;
}

void jsoncpp_archive::CommitBasicType(Json::Value value)
{
    m_writing.emplace_back(std::move(value), std::move(m_pendingName));
    m_pendingName.clear();
    Commit();
}

void jsoncpp_archive::StageNew(const Json::ValueType& type)
{
    m_writing.emplace_back(Json::Value(type), std::move(m_pendingName));
    m_pendingName.clear();
}

void jsoncpp_archive::Commit()
{
    // The root stays.
    if (m_writing.size() <= 1)
        return;
    std::pair<Json::Value, std::string> top = std::move(m_writing.back());
    m_writing.pop_back();
    Json::Value& parent = m_writing.back().first;

    if (top.second.empty() && parent.isObject())
        parent = Json::Value(Json::arrayValue);
    if (parent.isObject())
        parent[top.second] = std::move(top.first);
    else if (parent.isArray())
        parent.append(std::move(top.first));
    else
        BR_ASSERT(false, "Can't commit object to non value/array type!");
}

std::string jsoncpp_archive::GetOutputString(bool styled) const
{
    if (m_writing.empty())
        return "";
    Json::StreamWriterBuilder builder;
    builder["indentation"] = styled ? "   " : "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, m_writing.back().first);
}

// --- Reading ---

bool jsoncpp_archive::ParseDocument(const std::string& text, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
    {
        LOG_ERROR("json_cpp parse failure: %s", errors.c_str());
        return false;
    }
    return true;
}

template <typename T> void jsoncpp_archive::GetNextBasicType(T& value)
{
    if (m_reading.empty())
        throw std::runtime_error("jsoncpp_archive: nothing is being read");
    const Json::Value* child = m_reading.back().CurrentChild();
    if (child == nullptr)
        throw std::runtime_error("jsoncpp_archive: no value left to read");
    Convert(*child, value);
    m_reading.back().Advance();
}

jsoncpp_archive& jsoncpp_archive::operator>>(bool& value)
{
    GetNextBasicType(value);
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator>>(unsigned char& value)
{
    GetNextBasicType(value);
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator>>(int& value)
{
    GetNextBasicType(value);
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator>>(unsigned int& value)
{
    GetNextBasicType(value);
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator>>(long long& value)
{
    GetNextBasicType(value);
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator>>(unsigned long long& value)
{
    GetNextBasicType(value);
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator>>(float& value)
{
    GetNextBasicType(value);
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator>>(double& value)
{
    GetNextBasicType(value);
    return *this;
}

jsoncpp_archive& jsoncpp_archive::operator>>(std::string& value)
{
    GetNextBasicType(value);
    return *this;
}

const Json::Value* jsoncpp_archive::FindMember(const std::string& name)
{
    if (m_reading.empty() || m_reading.back().CurrentValue() == nullptr || !m_reading.back().CurrentValue()->isObject())
        throw std::runtime_error(
            StringHelper::Format("Couldn't find %s because current value is not an object", name.c_str()));

    const Json::Value* member = m_reading.back().AdvanceTo(name);
    if (member != nullptr)
        return member;

    const std::string text = name + " not found!";
    if (m_exceptionRequests > 0)
        throw std::runtime_error(text);
    BR_ASSERT(false, text.c_str());
    return nullptr;
}

void jsoncpp_archive::CheckArrayLength(size_t expected) const
{
    const Json::Value* current = m_reading.empty() ? nullptr : m_reading.back().CurrentValue();
    if (current == nullptr || !current->isArray())
        throw std::runtime_error("jsoncpp_archive: expected an array");
    if (current->size() != expected)
        throw std::runtime_error(
            StringHelper::Format("jsoncpp_archive: array has %u elements, expected %zu", current->size(), expected));
}
