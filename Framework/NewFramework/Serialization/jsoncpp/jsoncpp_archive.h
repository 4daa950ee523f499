#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <json/value.h>

#include "Framework/NewFramework/Serialization/ArchiveRef.h"

class jsoncpp_archive;

// Values the archive writes and reads directly.
template <typename T>
concept JsoncppArchiveBasic = std::same_as<T, bool> || std::same_as<T, unsigned char> || std::same_as<T, int> ||
    std::same_as<T, unsigned int> || std::same_as<T, long long> || std::same_as<T, unsigned long long> ||
    std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, std::string>;

// A record writes its members in `Serialize(archive) const` ...
template <typename R>
concept JsoncppArchiveWritable = requires(const R& record, jsoncpp_archive& archive)
{
    record.Serialize(archive);
};

// ... and reads them back in `Deserialize(archive)`.
template <typename R>
concept JsoncppArchiveReadable = requires(R& record, jsoncpp_archive& archive)
{
    record.Deserialize(archive);
};

// The record archive over jsoncpp's values, used by the tournament records. It reads by walking
// the parsed document with a stack of tree pointers. Callers that need a record complete bracket
// their reads with request_exceptions / unrequest_exceptions: while requested, a missing member
// or a failed conversion throws instead of being reported and skipped.
class jsoncpp_archive
{
public:
    // A container being read and the position of the next member or element in it.
    class trie_ptr
    {
    public:
        explicit trie_ptr(const Json::Value* value);

        const Json::Value* CurrentValue() const { return m_pValue; }
        // The member or element at the position; null at the end or for a plain value.
        const Json::Value* CurrentChild() const;
        // Steps on; the new child, or null at the end.
        const Json::Value* Advance();
        // Restarts and stops on the first member of that name; null (at the end) when none.
        const Json::Value* AdvanceTo(const std::string& name);

    private:
        const Json::Value* m_pValue;
        Json::Value::const_iterator m_iterator;
    };

    // Enters a container for the length of a read; on leaving, the parent steps past it.
    class trie_walker
    {
    public:
        trie_walker(std::vector<trie_ptr>& stack, const Json::Value* value);
        // Enters the current child of the top container, when that child is a container.
        explicit trie_walker(std::vector<trie_ptr>& stack);
        ~trie_walker();
        trie_walker(const trie_walker&) = delete;
        trie_walker& operator=(const trie_walker&) = delete;

    private:
        void Enter(const Json::Value* value);

        std::vector<trie_ptr>& m_stack;
        bool m_bPushed = false;
    };

    // --- Writing ---
    jsoncpp_archive& operator<<(bool value);
    jsoncpp_archive& operator<<(unsigned char value);
    jsoncpp_archive& operator<<(int value);
    jsoncpp_archive& operator<<(unsigned int value);
    jsoncpp_archive& operator<<(long long value);
    jsoncpp_archive& operator<<(unsigned long long value);
    jsoncpp_archive& operator<<(float value);
    jsoncpp_archive& operator<<(double value);
    jsoncpp_archive& operator<<(const std::string& value);
    // Keeps a text literal from being written as a boolean.
    jsoncpp_archive& operator<<(const char* value) { return *this << std::string(value ? value : ""); }

    // A named member; the first one written into an empty archive creates the root object.
    template <typename T> jsoncpp_archive& operator<<(const iArchiveRef<T>& ref)
    {
        if (m_writing.empty())
            StageNew(Json::objectValue);
        m_pendingName = ref.m_name;
        return *this << *ref.m_pValue;
    }

    template <typename T>
    requires std::same_as<T, std::string> || JsoncppArchiveWritable<T> jsoncpp_archive&
    operator<<(const std::vector<T>& list)
    {
        StageNew(Json::arrayValue);
        for (const T& element : list)
            *this << element;
        Commit();
        return *this;
    }

    template <JsoncppArchiveWritable R> jsoncpp_archive& operator<<(const R& record)
    {
        CommitSerializable(record);
        return *this;
    }

    template <JsoncppArchiveWritable R> void CommitSerializable(const R& record)
    {
        StageNew(Json::objectValue);
        record.Serialize(*this);
        Commit();
    }

    // Starts a new value of that type (object or array), taking the pending name.
    void StageNew(const Json::ValueType& type);
    // Stores the finished top value into its parent. A record whose value has no name turns its
    // parent object into an array.
    void Commit();

    // A whole document, compact or styled. A failure gives false, or with exceptions requested
    // throws "While Serializing..." with the cause nested.
    template <JsoncppArchiveWritable R> bool Serialize(const R& record, std::string& out, bool styled)
    {
        try
        {
            m_writing.clear();
            m_pendingName.clear();
            CommitSerializable(record);
            out = GetOutputString(styled);
            return true;
        }
        catch (const std::exception&)
        {
            if (m_exceptionRequests > 0)
                std::throw_with_nested(std::runtime_error("While Serializing..."));
            return false;
        }
    }

    std::string GetOutputString(bool styled) const;

    // --- Reading ---
    // Reads a whole document. Text that does not parse is logged and gives false; a failure on
    // the way gives false, or with exceptions requested throws "While Deserializing..." with the
    // cause nested.
    template <JsoncppArchiveReadable R> bool Deserialize(R& record, const std::string& text)
    {
        Json::Value root;
        if (!ParseDocument(text, root))
            return false;
        try
        {
            m_reading.emplace_back(&root);
            GetNextSerializable(record);
        }
        catch (const std::exception&)
        {
            m_reading.clear();
            if (m_exceptionRequests > 0)
                std::throw_with_nested(std::runtime_error("While Deserializing..."));
            return false;
        }
        m_reading.clear();
        return true;
    }

    template <JsoncppArchiveReadable R> void GetNextSerializable(R& record)
    {
        record.Deserialize(*this);
        if (!m_reading.empty())
            m_reading.back().Advance();
    }

    // The value at the current position, by jsoncpp's conversions; then steps on.
    jsoncpp_archive& operator>>(bool& value);
    jsoncpp_archive& operator>>(unsigned char& value);
    jsoncpp_archive& operator>>(int& value);
    jsoncpp_archive& operator>>(unsigned int& value);
    jsoncpp_archive& operator>>(long long& value);
    jsoncpp_archive& operator>>(unsigned long long& value);
    jsoncpp_archive& operator>>(float& value);
    jsoncpp_archive& operator>>(double& value);
    jsoncpp_archive& operator>>(std::string& value);

    template <JsoncppArchiveReadable R> jsoncpp_archive& operator>>(R& record)
    {
        GetNextSerializable(record);
        return *this;
    }

    // The member of that name. Missing: reported (" not found!") and skipped, or thrown when
    // exceptions are requested; the found flag says whether it was read.
    template <typename T> jsoncpp_archive& operator>>(const oArchiveRef<T>& ref)
    {
        ref.m_bFound = false;
        try
        {
            const Json::Value* member = FindMember(ref.m_name);
            if (member == nullptr)
                return *this;
            // A record or list is never read out of a plain value (it would read the parent).
            if constexpr (!JsoncppArchiveBasic<T>)
            {
                if (!member->isObject() && !member->isArray())
                    throw std::runtime_error(ref.m_name + " is not an object or array");
            }
            {
                trie_walker walker(m_reading);
                *this >> *ref.m_pValue;
            }
            ref.m_bFound = true;
        }
        catch (const std::exception& error)
        {
            ref.m_bFound = false;
            if (m_exceptionRequests > 0)
                std::throw_with_nested(std::runtime_error(error.what()));
        }
        return *this;
    }

    // The current value must be an array of exactly N elements.
    template <typename T, size_t N> jsoncpp_archive& operator>>(T (&values)[N])
    {
        CheckArrayLength(N);
        for (size_t i = 0; i < N; ++i)
        {
            trie_walker walker(m_reading);
            *this >> values[i];
        }
        return *this;
    }

    // The current value must be an array; the list is replaced by its elements, each read into a
    // default-made element.
    template <typename T>
    requires std::same_as<T, std::string> || JsoncppArchiveReadable<T> jsoncpp_archive& operator>>(std::vector<T>& list)
    {
        const Json::Value* current = m_reading.empty() ? nullptr : m_reading.back().CurrentValue();
        if (current == nullptr || !current->isArray())
            throw std::runtime_error("jsoncpp_archive: expected an array");
        std::vector<T> read;
        read.reserve(current->size());
        for (Json::ArrayIndex i = 0; i < current->size(); ++i)
        {
            trie_walker walker(m_reading);
            T element{};
            *this >> element;
            read.push_back(std::move(element));
        }
        list = std::move(read);
        return *this;
    }

    template <typename T, size_t N> jsoncpp_archive& operator>>(std::array<T, N>& values)
    {
        CheckArrayLength(N);
        for (size_t i = 0; i < N; ++i)
        {
            trie_walker walker(m_reading);
            *this >> values[i];
        }
        return *this;
    }

    void request_exceptions() { ++m_exceptionRequests; }
    void unrequest_exceptions() { --m_exceptionRequests; }

private:
    void CommitBasicType(Json::Value value);
    template <typename T> void GetNextBasicType(T& value);
    // Positions the top container on the named member; null when missing and not thrown.
    const Json::Value* FindMember(const std::string& name);
    void CheckArrayLength(size_t expected) const;
    static bool ParseDocument(const std::string& text, Json::Value& root);

    std::vector<trie_ptr> m_reading;
    int m_exceptionRequests = 0;
    std::vector<std::pair<Json::Value, std::string>> m_writing;
    std::string m_pendingName;
};
