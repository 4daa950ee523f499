#pragma once

#include <string>
#include <vector>

// The printf conversions of localised texts. Screens and the date and duration helpers pass
// texts to printf as formats, so a translation that asks for other values than the code passes
// has to be caught before it gets there.
namespace LocFormat
{
// What one conversion takes from the argument list. Signed and unsigned integers of one size
// count as the same kind.
enum eArgumentKind : int
{
    Int = 0, // also char, short and %c
    Long,
    LongLong,
    SizeT,
    IntMax,
    PtrDiff,
    Double,
    LongDouble,
    String,
    WideString,
    WideChar,
    Pointer,
};

// Widths and precisions above this are refused: a text never needs them and they only serve to
// make printf allocate.
inline constexpr unsigned int kMaxWidth = 999;

// The kinds of the arguments the format takes, in argument order. False for a format printf would
// misread: an unknown or unfinished conversion, %n, numbered ("%2$d") and plain conversions
// mixed, a numbered argument left out or read as two kinds, a starred width in numbered form, or
// a width or precision above kMaxWidth.
bool GetArgumentKinds(const std::string& format, std::vector<eArgumentKind>& kinds);

// True when the format reads no more arguments than given, each of the given kind.
bool FitsArguments(const std::string& format, const std::vector<eArgumentKind>& arguments);
} // namespace LocFormat
