// The printf conversions of localised texts, as the store checks translations against them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Loc/LocFormat.h"

using namespace LocFormat;

TEST(LocFormatTest, ArgumentKindsFollowConversionsAndLengths)
{
    struct SCase
    {
        const char* format;
        std::vector<eArgumentKind> kinds;
    };
    const SCase cases[] = {
        {"", {}},
        {"plain text", {}},
        {"100%% sure", {}},
        {"%d coins", {Int}},
        {"%u %x %X %o %i %c %hd %hhu", {Int, Int, Int, Int, Int, Int, Int, Int}},
        {"%ld %lu %lld %llu %qd %jd %zu %td", {Long, Long, LongLong, LongLong, LongLong, IntMax, SizeT, PtrDiff}},
        {"%f %.2f %e %g %a %lf %Lf", {Double, Double, Double, Double, Double, Double, LongDouble}},
        {"%s %ls %lc %C %S %p", {String, WideString, WideChar, WideChar, WideString, Pointer}},
        {"%-+ #05.3d|%'d", {Int, Int}},
        {"%*d %.*f", {Int, Int, Int, Double}},
        {"%2$s %1$d", {Int, String}},
        {"%1$d %1$d", {Int}},
        {"error: %m", {}},
    };
    for (const SCase& test : cases)
    {
        std::vector<eArgumentKind> kinds;
        EXPECT_TRUE(GetArgumentKinds(test.format, kinds)) << test.format;
        EXPECT_EQ(kinds, test.kinds) << test.format;
    }
}

TEST(LocFormatTest, FormatsPrintfWouldMisreadAreRefused)
{
    const char* const refused[] = {
        "%",         // unfinished
        "50%",       // unfinished at the end
        "%n",        // writes through a pointer
        "%hn",       // likewise
        "%k",        // unknown conversion
        "%1$d %d",   // numbered and plain mixed
        "%2$d",      // the first argument is left out
        "%1$d %1$s", // one argument as two kinds
        "%0$d",      // no argument 0
        "%100$d",    // beyond the numbered arguments accepted
        "%1$*d",     // starred width in numbered form
        "%1000d",    // width beyond what a text needs
        "%.1000f",   // precision likewise
        "%hs",       // no such length for a string
        "%llf",      // nor for a real
        "%lp",       // nor for a pointer
    };
    for (const char* format : refused)
    {
        std::vector<eArgumentKind> kinds;
        EXPECT_FALSE(GetArgumentKinds(format, kinds)) << format;
    }
}

TEST(LocFormatTest, AFormatFitsWhenItReadsNoMoreThanGivenOfTheSameKinds)
{
    const std::vector<eArgumentKind> twoInts = {Int, Int};
    EXPECT_TRUE(FitsArguments("%d:%02d", twoInts));
    EXPECT_TRUE(FitsArguments("%d only", twoInts));
    EXPECT_TRUE(FitsArguments("none", twoInts));
    EXPECT_TRUE(FitsArguments("%2$d then %1$d", twoInts));
    EXPECT_FALSE(FitsArguments("%d %d %d", twoInts));
    EXPECT_FALSE(FitsArguments("%d %s", twoInts));
    EXPECT_FALSE(FitsArguments("%ld", twoInts));
    EXPECT_FALSE(FitsArguments("%3$d", twoInts));
    EXPECT_FALSE(FitsArguments("%d%", twoInts));
}
