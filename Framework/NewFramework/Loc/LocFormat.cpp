#include "Framework/NewFramework/Loc/LocFormat.h"

#include <cctype>
#include <cstring>
#include <optional>

namespace LocFormat
{
namespace
{
// The highest argument number accepted in "%n$" form.
constexpr unsigned int kMaxArgumentNumber = 99;

enum eLength
{
    Length_None,
    Length_hh,
    Length_h,
    Length_l,
    Length_ll,
    Length_L,
    Length_j,
    Length_z,
    Length_t,
};

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Reads a run of digits; false when the value is above the limit.
bool ReadNumber(const std::string& format, size_t& i, unsigned int limit, unsigned int& value)
{
    value = 0;
    while (i < format.size() && IsDigit(format[i]))
    {
        value = value * 10 + static_cast<unsigned int>(format[i] - '0');
        if (value > limit)
            return false;
        ++i;
    }
    return true;
}

eLength ReadLength(const std::string& format, size_t& i)
{
    auto at = [&](size_t k) { return i + k < format.size() ? format[i + k] : '\0'; };
    switch (at(0))
    {
    case 'h':
        if (at(1) == 'h')
        {
            i += 2;
            return Length_hh;
        }
        ++i;
        return Length_h;
    case 'l':
        if (at(1) == 'l')
        {
            i += 2;
            return Length_ll;
        }
        ++i;
        return Length_l;
    case 'q':
        ++i;
        return Length_ll;
    case 'L':
        ++i;
        return Length_L;
    case 'j':
        ++i;
        return Length_j;
    case 'z':
    case 'Z':
        ++i;
        return Length_z;
    case 't':
        ++i;
        return Length_t;
    default:
        return Length_None;
    }
}

std::optional<eArgumentKind> IntegerKind(eLength length)
{
    switch (length)
    {
    case Length_None:
    case Length_hh:
    case Length_h:
        return Int;
    case Length_l:
        return Long;
    case Length_ll:
    case Length_L:
        return LongLong;
    case Length_j:
        return IntMax;
    case Length_z:
        return SizeT;
    case Length_t:
        return PtrDiff;
    }
    return std::nullopt;
}

// The kind a conversion reads; `takes` is false for one that reads nothing (%m). False for a
// conversion printf does not take from a text.
bool ConversionKind(char conversion, eLength length, bool& takes, eArgumentKind& kind)
{
    takes = true;
    switch (conversion)
    {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        kind = *IntegerKind(length);
        return true;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (length == Length_L)
        {
            kind = LongDouble;
            return true;
        }
        kind = Double;
        return length == Length_None || length == Length_l;
    case 'c':
        kind = length == Length_l ? WideChar : Int;
        return length == Length_None || length == Length_l;
    case 's':
        kind = length == Length_l ? WideString : String;
        return length == Length_None || length == Length_l;
    case 'C':
        kind = WideChar;
        return length == Length_None;
    case 'S':
        kind = WideString;
        return length == Length_None;
    case 'p':
        kind = Pointer;
        return length == Length_None;
    case 'm':
        // The system's error text; reads no argument.
        takes = false;
        return length == Length_None;
    default:
        // %n writes through a pointer: never from a text. Anything else printf does not know.
        return false;
    }
}

// Records what an argument is read as; false when it is already read as another kind.
bool Record(std::vector<std::optional<eArgumentKind>>& slots, size_t index, eArgumentKind kind)
{
    if (index >= slots.size())
        slots.resize(index + 1);
    if (slots[index] && *slots[index] != kind)
        return false;
    slots[index] = kind;
    return true;
}
} // namespace

bool GetArgumentKinds(const std::string& format, std::vector<eArgumentKind>& kinds)
{
    kinds.clear();
    std::vector<std::optional<eArgumentKind>> slots;
    bool numbered = false;
    bool plain = false;
    size_t nextPlain = 0;

    size_t i = 0;
    while (i < format.size())
    {
        if (format[i] != '%')
        {
            ++i;
            continue;
        }
        ++i;
        if (i >= format.size())
            return false;
        if (format[i] == '%')
        {
            ++i;
            continue;
        }

        // "%n$": the argument by number.
        size_t argumentIndex = 0;
        {
            size_t j = i;
            unsigned int number = 0;
            if (!ReadNumber(format, j, kMaxWidth, number))
                return false;
            if (j > i && j < format.size() && format[j] == '$')
            {
                if (number == 0 || number > kMaxArgumentNumber)
                    return false;
                numbered = true;
                argumentIndex = number - 1;
                i = j + 1;
            }
            else
            {
                plain = true;
            }
        }
        if (numbered && plain)
            return false;

        while (i < format.size() && std::strchr("-+ #0'I", format[i]) != nullptr)
            ++i;

        // A width or precision: digits, or '*' taking the next plain argument as an int (never
        // mixed with numbered arguments).
        auto readWidth = [&]()
        {
            if (i < format.size() && format[i] == '*')
            {
                if (numbered || !Record(slots, nextPlain++, Int))
                    return false;
                ++i;
                return true;
            }
            unsigned int digits = 0;
            return ReadNumber(format, i, kMaxWidth, digits);
        };
        if (!readWidth())
            return false;
        if (i < format.size() && format[i] == '.')
        {
            ++i;
            if (!readWidth())
                return false;
        }

        eLength length = ReadLength(format, i);
        if (i >= format.size())
            return false;
        char conversion = format[i++];

        bool takes = false;
        eArgumentKind kind = Int;
        if (!ConversionKind(conversion, length, takes, kind))
            return false;
        if (!takes)
            continue;
        if (!numbered)
            argumentIndex = nextPlain++;
        if (!Record(slots, argumentIndex, kind))
            return false;
    }

    // printf has to know the kind of every argument before a numbered one.
    for (const std::optional<eArgumentKind>& slot : slots)
    {
        if (!slot)
            return false;
        kinds.push_back(*slot);
    }
    return true;
}

bool FitsArguments(const std::string& format, const std::vector<eArgumentKind>& arguments)
{
    std::vector<eArgumentKind> kinds;
    if (!GetArgumentKinds(format, kinds) || kinds.size() > arguments.size())
        return false;
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        if (kinds[i] != arguments[i])
            return false;
    }
    return true;
}
} // namespace LocFormat
