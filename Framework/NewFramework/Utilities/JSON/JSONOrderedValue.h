#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A JSON value whose objects keep their members as written: in order, with repeated and empty
// names allowed. The record archives and the analytics envelope need that; nlohmann's objects
// (sorted, unique keys) cannot hold it. Parsing and text output go through nlohmann.
class CJSONOrderedValue
{
public:
    enum eKind
    {
        Null = 0,
        Boolean,
        Integer,  // signed 64-bit
        Unsigned, // unsigned 64-bit
        Real,
        String,
        Object,
        Array
    };

    struct SMember;
    using Members = std::vector<SMember>;
    using Elements = std::vector<CJSONOrderedValue>;

    // --- Construction ---
    CJSONOrderedValue() = default; // null
    static CJSONOrderedValue FromBool(bool value);
    static CJSONOrderedValue FromInt64(int64_t value);
    static CJSONOrderedValue FromUInt64(uint64_t value);
    static CJSONOrderedValue FromReal(double value);
    static CJSONOrderedValue FromString(std::string value);
    static CJSONOrderedValue MakeObject();
    static CJSONOrderedValue MakeArray();
    // Throws std::runtime_error on malformed text or nesting deeper than kMaxDepth.
    static CJSONOrderedValue Parse(const std::string& text);

    // --- Queries ---
    eKind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == Null; }
    bool IsObject() const { return m_kind == Object; }
    bool IsArray() const { return m_kind == Array; }
    bool IsContainer() const { return m_kind == Object || m_kind == Array; }
    bool IsInteger() const { return m_kind == Integer || m_kind == Unsigned; }
    bool IsNumber() const { return IsInteger() || m_kind == Real; }
    // Members of an object or elements of an array; 0 for anything else.
    size_t Size() const;

    // Typed access; another kind throws std::runtime_error. Integers convert between signed and
    // unsigned by wrapping; the real getter also takes integers.
    bool GetBool() const;
    int64_t GetInt64() const;
    uint64_t GetUInt64() const;
    double GetReal() const;
    const std::string& GetString() const;
    const Members& GetMembers() const;
    const Elements& GetElements() const;
    // The member value or element at a position of an object or array.
    const CJSONOrderedValue& GetChild(size_t index) const;

    // --- Commands ---
    // Appends a member (objects) or an element (arrays; the name is dropped); answers the
    // appended value.
    CJSONOrderedValue& Append(std::string name, CJSONOrderedValue value);

    // Compact text: no white space, members in their order, reals in their shortest exact form
    // with at least one decimal (1.0), invalid UTF-8 replaced rather than thrown on.
    std::string ToCompactString() const;

    static constexpr int kMaxDepth = 512;

private:
    void AppendText(std::string& out) const;

    eKind m_kind = Null;
    bool m_bool = false;
    int64_t m_integer = 0;
    uint64_t m_unsigned = 0;
    double m_real = 0.0;
    std::string m_string;
    Members m_members;
    Elements m_elements;
};

struct CJSONOrderedValue::SMember
{
    std::string m_name;
    CJSONOrderedValue m_value;
};
