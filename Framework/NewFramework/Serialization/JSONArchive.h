#pragma once

#include <concepts>
#include <cstddef>
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "Framework/NewFramework/Serialization/ArchiveRef.h"
#include "Framework/NewFramework/Utilities/JSON/JSONOrderedValue.h"

class JSONArchive;

// Values the archive writes and reads directly.
template <typename T>
concept JSONArchiveBasic = std::same_as<T, bool> || std::same_as<T, unsigned char> || std::same_as<T, int> ||
    std::same_as<T, unsigned int> || std::same_as<T, long long> || std::same_as<T, unsigned long long> ||
    std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, std::string>;

// A record writes its members in `Serialize(archive, version) const` ...
template <typename R>
concept JSONArchiveWritable = requires(const R& record, JSONArchive& archive, float version)
{
    record.Serialize(archive, version);
};

// ... and reads them back in `Deserialize(archive, version)`.
template <typename R>
concept JSONArchiveReadable = requires(R& record, const JSONArchive& archive, float version)
{
    record.Deserialize(archive, version);
};

// Turns records into JSON text and back. Writing builds a stack of containers (names are staged
// before the values that take them); reading walks a stack of entered containers with a read
// position each. Objects keep their members in the order written, so a document is
// {"version": v, "": record} with the version first.
class JSONArchive
{
public:
    // --- Writing ---
    JSONArchive& operator<<(bool value);
    JSONArchive& operator<<(unsigned char value);
    JSONArchive& operator<<(int value);
    JSONArchive& operator<<(unsigned int value);
    JSONArchive& operator<<(long long value);
    JSONArchive& operator<<(unsigned long long value);
    JSONArchive& operator<<(float value);
    JSONArchive& operator<<(double value);
    JSONArchive& operator<<(const std::string& value);
    // Keeps a text literal from being written as a boolean.
    JSONArchive& operator<<(const char* value) { return *this << std::string(value ? value : ""); }

    template <typename T> JSONArchive& operator<<(const iArchiveRef<T>& ref)
    {
        m_keys.push_back(ref.m_name);
        m_bKeyed = true;
        return *this << *ref.m_pValue;
    }

    // An array of the elements, each written without a name.
    template <typename T> JSONArchive& operator<<(const std::vector<T>& list)
    {
        const bool keyed = TakeKeyed();
        StageNew(CJSONOrderedValue::MakeArray());
        for (const auto& element : list)
            *this << static_cast<const T&>(element);
        Commit(Unstage(), keyed);
        return *this;
    }

    template <JSONArchiveWritable R> JSONArchive& operator<<(const R& record)
    {
        CommitSerializable(record);
        return *this;
    }

    // Writes one record as a nested container: an object, or an array when the record wrote its
    // values without names. The document's root record stays staged as the root.
    template <JSONArchiveWritable R> void CommitSerializable(const R& record)
    {
        const bool keyed = TakeKeyed();
        StageNew(CJSONOrderedValue::MakeObject());
        record.Serialize(*this, m_version);
        FinishSerializable(keyed);
    }

    // A whole document; a version of 0 or more is written first as "version". False (and `out`
    // unchanged) when anything throws on the way.
    template <JSONArchiveWritable R> bool Serialize(const R& record, const float& version, std::string& out)
    {
        try
        {
            m_version = version;
            Reset();
            if (version >= 0.0f)
            {
                StageNew(CJSONOrderedValue::MakeObject());
                *this << iArchiveRef<float>("version", version);
            }
            CommitSerializable(record);
            out = GetOutputString();
            return true;
        }
        catch (const std::exception&)
        {
            return false;
        }
    }

    // The top container as compact JSON text.
    std::string GetOutputString() const;

    // The stack steps of writing.
    void StageNew(CJSONOrderedValue container) const;
    // Adds a value to the current container, named by the top pending key when keyed.
    void Commit(CJSONOrderedValue value, bool keyed) const;
    // Pops the top container (and its read position, advancing the one below).
    CJSONOrderedValue Unstage() const;

    // --- Reading ---
    // Starts reading a document: its root must be an object. Throws on bad text.
    void SetInputString(const std::string& text) const;

    // Reads a whole document. With the version, the root's first member is the version and the
    // next one the record; without it, the root is the record itself. False on bad text, a
    // kind mismatch in a positional read or a read past the end.
    template <JSONArchiveReadable R> bool Deserialize(R& record, const std::string& text, bool withVersion)
    {
        try
        {
            SetInputString(text);
            if (withVersion)
                *this >> m_version;
            else
                MarkInPlace();
            GetNextSerializable(record);
            return true;
        }
        catch (const std::exception&)
        {
            return false;
        }
    }

    // The next value by position. Past the end the destination is left as it is.
    const JSONArchive& operator>>(bool& value) const;
    const JSONArchive& operator>>(unsigned char& value) const;
    const JSONArchive& operator>>(int& value) const;
    const JSONArchive& operator>>(unsigned int& value) const;
    const JSONArchive& operator>>(long long& value) const;
    const JSONArchive& operator>>(unsigned long long& value) const;
    const JSONArchive& operator>>(float& value) const;
    const JSONArchive& operator>>(double& value) const;
    const JSONArchive& operator>>(std::string& value) const;

    // The member of that name. Missing, null or of an unfitting kind: destination and found flag
    // stay as they were.
    template <typename T> const JSONArchive& operator>>(const oArchiveRef<T>& ref) const
    {
        const SNamedRead read = EnterNamed(ref.m_name, JSONArchiveBasic<T>);
        if (!read.m_bFound)
            return *this;
        try
        {
            *this >> *ref.m_pValue;
        }
        catch (const std::exception&)
        {
            LeaveNamed(read);
            return *this;
        }
        LeaveNamed(read);
        ref.m_bFound = true;
        return *this;
    }

    template <typename T> const JSONArchive& operator>>(std::vector<T>& list) const
    {
        list.clear();
        const bool sequential = IsSequential();
        if (sequential && !StageNextAs())
            return *this;
        const unsigned int count = GetTopSize();
        for (unsigned int i = 0; i < count; ++i)
        {
            T element{};
            *this >> element;
            list.push_back(std::move(element));
        }
        if (sequential)
            Unstage();
        return *this;
    }

    template <JSONArchiveReadable R> const JSONArchive& operator>>(R& record) const
    {
        GetNextSerializable(record);
        return *this;
    }

    // Reads one record from the next member or element (or in place, after a named look-up).
    template <JSONArchiveReadable R> void GetNextSerializable(R& record) const
    {
        if (!IsSequential())
        {
            record.Deserialize(*this, m_version);
            return;
        }
        if (StageNextAs())
        {
            record.Deserialize(*this, m_version);
            Unstage();
        }
    }

    // Enters the container at the read position: false (and skipped) for null; throws for a
    // scalar or a position past the end.
    bool StageNextAs() const;
    // Pops the top placement marker: false when the next read happens in place.
    bool IsSequential() const;
    // Members or elements of the current container; 0 when none is entered.
    unsigned int GetTopSize() const;
    // Empties the placement, container and read-position stacks.
    void Reset() const;

    // Counted but not consulted by this archive.
    void request_exceptions() const { ++m_exceptionRequests; }
    void unrequest_exceptions() const { --m_exceptionRequests; }

    // The version written by Serialize or read by Deserialize.
    float GetVersion() const { return m_version; }

private:
    struct SNamedRead
    {
        bool m_bFound = false;
        size_t m_containerDepth = 0;
        size_t m_cursorDepth = 0;
        size_t m_placementDepth = 0;
    };

    bool TakeKeyed() const;
    void FinishSerializable(bool keyed) const;
    void MarkInPlace() const;
    SNamedRead EnterNamed(const std::string& name, bool basicTarget) const;
    void LeaveNamed(const SNamedRead& read) const;
    // Reads the value at the read position (advancing unless in place); false past the end.
    template <typename T> bool GetNextBasicType(T& value) const;

    float m_version = 0.0f;
    mutable std::vector<CJSONOrderedValue> m_containers;
    mutable std::vector<unsigned int> m_cursors;
    mutable std::vector<std::string> m_keys;
    mutable bool m_bKeyed = false;
    mutable std::vector<bool> m_placement;
    mutable int m_exceptionRequests = 0;
};
