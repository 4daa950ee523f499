#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <utf8.h>

#include "Framework/NewFramework/Utilities/StringHelper.h"

using namespace StringHelper;

TEST(StringHelperFormat, FormatsMeasuresAndReportsEmptyFormat)
{
    EXPECT_EQ(Format("%d-%s", 42, "x"), "42-x");
    EXPECT_EQ(Format(std::string("%05.1f"), 3.14159), "003.1");
    EXPECT_EQ(Format(std::string()), "Empty format string passed to StringHelper::Format()");
    std::string longText(5000, 'z');
    EXPECT_EQ(Format("%s!", longText.c_str()).size(), 5001u);
}

TEST(StringHelperFormat, ValueConversions)
{
    EXPECT_EQ(ValueToString(1.0f / 3.0f), "0.333333");
    EXPECT_EQ(StringToValue<int>("  42abc"), 42);
    EXPECT_EQ(StringToValue<int>("abc"), 0);
    EXPECT_FLOAT_EQ(StringToValue<float>("2.5"), 2.5f);
}

TEST(StringHelperSplit, ExplodeAndSplitSkipEmptyPieces)
{
    std::vector<std::string> out{"kept"};
    EXPECT_EQ(Explode(",a,,b,", ",", out), 2);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "a", "b"}));

    std::vector<std::string> split;
    Split("a;b,c", ",;", split);
    EXPECT_EQ(split, (std::vector<std::string>{"a", "b", "c"}));

    std::vector<std::string> whole;
    EXPECT_EQ(Explode("abc", "", whole), 1);
    EXPECT_EQ(whole, (std::vector<std::string>{"abc"}));
}

TEST(StringHelperSplit, ExplodeNumbers)
{
    std::vector<int> ints;
    EXPECT_EQ(ExplodeInts("1,,2", ',', ints), 2);
    EXPECT_EQ(ExplodeInts("x,5", ',', ints), 2);
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 0, 5}));

    std::vector<float> floats;
    EXPECT_EQ(ExplodeFloats(" -1.5;2;", ';', floats), 2);
    EXPECT_EQ(floats, (std::vector<float>{-1.5f, 2.0f}));
}

TEST(StringHelperSplit, JoinCountWordsAndPaths)
{
    EXPECT_EQ(Join({"one"}, ", "), "one");
    EXPECT_EQ(Join({"a", "b", "c"}, "--"), "a--b--c");
    EXPECT_EQ(Join({}, ","), "");
    EXPECT_EQ(CountWordsInString("  two   words\tand\nmore "), 2);

    std::string path = "keep", file;
    SplitPathAndFilename("a/b\\c.txt", path, file);
    EXPECT_EQ(path, "a/b");
    EXPECT_EQ(file, "c.txt");
    SplitPathAndFilename("plain.txt", path, file);
    EXPECT_EQ(path, "");
    EXPECT_EQ(file, "plain.txt");
}

TEST(StringHelperCharacters, ClassesMatchTheirCodePoints)
{
    for (unsigned int c : {9u, 10u, 32u, 160u, 0x3000u})
        EXPECT_TRUE(IsWhitespace(c)) << c;
    EXPECT_FALSE(IsWhitespace('-'));
    EXPECT_TRUE(IsWordBreak('-'));
    EXPECT_FALSE(IsWhitespace(13));
    EXPECT_TRUE(IsNewline(10));
    EXPECT_FALSE(IsNewline(13));
    EXPECT_TRUE(IsTab(9));
}

TEST(StringHelperTrim, WhiteSpaceAndCarriageReturns)
{
    EXPECT_TRUE(IsAllWhiteSpace(""));
    EXPECT_TRUE(IsAllWhiteSpace(" \t\n"));
    EXPECT_FALSE(IsAllWhiteSpace(" \r "));
    EXPECT_EQ(TrimLeadingAndTrailingWhiteSpace("\r\r\r"), "");
    EXPECT_EQ(TrimLeadingAndTrailingWhiteSpace(" \t x y \n"), "x y");
    EXPECT_EQ(TrimLeadingWhiteSpace("  x "), "x ");
    EXPECT_EQ(TrimTrailingWhiteSpace("  x \r"), "  x");
    // A no-break space (bytes C2 A0) is not trimmed: only ASCII white space is.
    EXPECT_EQ(TrimLeadingAndTrailingWhiteSpace("\xC2\xA0x"), "\xC2\xA0x");
}

TEST(StringHelperCase, ConvertsAsciiAndComparesWithoutCase)
{
    EXPECT_EQ(ToUpper("abc\xC3\xA9"), "ABC\xC3\xA9");
    EXPECT_EQ(ToLower("MiXeD"), "mixed");
    EXPECT_TRUE(CompareNoCase("abc", "ABD"));
    EXPECT_FALSE(CompareNoCase("ab", "AB"));
    EXPECT_FALSE(CompareNoCase("AB", "ab"));
    EXPECT_TRUE(CompareNoCase("ab", "ABC"));
    // High bytes compare as negative values and sort before ASCII.
    EXPECT_TRUE(CompareNoCase("\xC3", "a"));
}

TEST(StringHelperSearch, ReplaceDoesNotRescanInsertedText)
{
    EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(Replace("a.b.c", ".", ""), "abc");
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
    EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2);
    EXPECT_EQ(CountOccurrences("abc", ""), 0);
}

TEST(StringHelperSearch, FindNthOccurrence)
{
    EXPECT_EQ(FindNthOccurrence("aaaa", "aa", 1), 0u);
    EXPECT_EQ(FindNthOccurrence("aaaa", "aa", 2), 2u);
    EXPECT_EQ(FindNthOccurrence("aaaa", "aa", 3), std::string::npos);
    EXPECT_EQ(FindNthOccurrence("aaaa", "aa", 0), std::string::npos);
    EXPECT_EQ(FindNthOccurrence("abc", "", 2), 0u);
}

TEST(StringHelperSearch, BadFilenameCharactersOnlyInTheFileName)
{
    EXPECT_EQ(ReplaceBadCharactersInFilename("a:b/c:d", ':', '_'), "a:b/c_d");
    EXPECT_EQ(ReplaceBadCharactersInFilename("c:d", ':', '_'), "c_d");
    EXPECT_EQ(ReplaceBadCharactersInFilename("dir/file", '/', '_'), "dir_file");
}

TEST(StringHelperEscape, RoundTripsAndKeepsShortPercent)
{
    EXPECT_EQ(EscapeString(" "), "%20");
    EXPECT_EQ(EscapeString("a b&c,d'"), "a%20b%26c%2Cd%27");
    EXPECT_EQ(EscapeString("\xC3\xA9"), "\xC3\xA9");
    EXPECT_EQ(UnescapeString("%41"), "A");
    EXPECT_EQ(UnescapeString("x%4"), "x%4");
    EXPECT_EQ(UnescapeString("%zzq"), std::string("\0q", 2));
    const std::string original = "key=a value&b:[1]";
    EXPECT_EQ(UnescapeString(EscapeString(original)), original);
}

TEST(StringHelperUtf8, SubstringsCountCodePoints)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC"
                             "b"; // a é € b
    EXPECT_EQ(SubStringUTF8(text, 1, 2), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(SubStringUTF8(text, 2, std::string::npos), "\xE2\x82\xAC"
                                                         "b");
    EXPECT_EQ(SubStringUTF8(text, 3, 10), "b");
    EXPECT_EQ(SubStringUTF8(text, 4, 1), "");
    EXPECT_EQ(SubStringUTF8(text, 0, 0), "");
    EXPECT_EQ(ReverseStringUTF8(text), "b\xE2\x82\xAC\xC3\xA9"
                                       "a");
}

TEST(StringHelperUtf8, CutInsideMultiByteCharacterThrows)
{
    const std::string cut = std::string("ab\xE2\x82\xAC").substr(0, 3); // the euro sign cut after its first byte
    EXPECT_THROW(SubStringUTF8(cut, 0, 3), utf8::exception);
    EXPECT_THROW(ReverseStringUTF8("\xC3"), utf8::exception);
}

TEST(StringHelperUtf8, TruncateWithEllipses)
{
    struct Case
    {
        std::string text;
        unsigned int maximum;
        eEllipsesPosition position;
        std::string expected;
    };
    const Case cases[] = {
        {"abcdefghij", 5, Start, "...ij"},
        {"abcdefghij", 5, End, "ab..."},
        {"abcdefghij", 5, Middle, "a...j"},
        {"abcdefghij", 8, Middle, "abc...ij"},
        {"abcdefghij", 10, End, "abcdefghij"},
        {"abcdefghij", 2, End, ".."},
        {"abcdefghij", 0, Start, ""},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4, End, "\xC3\xA9..."},
        {"", 2, End, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncateStringWithEllipses(c.text, c.maximum, c.position), c.expected)
            << c.text << " max " << c.maximum << " position " << c.position;
}

TEST(StringHelperNumbers, DigitGrouping)
{
    EXPECT_EQ(CreateDigitGrouping(1234567, ","), "1,234,567");
    EXPECT_EQ(CreateDigitGrouping(1000, ","), "1,000");
    EXPECT_EQ(CreateDigitGrouping(999, ","), "999");
    EXPECT_EQ(CreateDigitGrouping(1000001, "."), "1.000.001");
    EXPECT_EQ(CreateDigitGrouping(4294967295u, ","), "4,294,967,295");
    EXPECT_EQ(CreateDigitGroupingAllowNegative(-1234, ","), "-1,234");
    EXPECT_EQ(CreateDigitGroupingAllowNegative(0, ","), "0");
    EXPECT_EQ(CreateDigitGroupingAllowNegative(INT_MIN, ","), "-2,147,483,648");
    EXPECT_EQ(AddDigitGrouping("-12345", ","), "-12,345");
    EXPECT_EQ(AddDigitGrouping("123", ","), "123");
    EXPECT_EQ(AddDigitGrouping("123456", ","), "123,456");
    EXPECT_EQ(AddDigitGrouping("1234567", " "), "1 234 567");
}

TEST(StringHelperNumbers, SigFloatDropsTrailingZeros)
{
    EXPECT_EQ(SigFloat(2.5f, 2, false), "2.5");
    EXPECT_EQ(SigFloat(3.0f, 2, false), "3");
    EXPECT_EQ(SigFloat(100.0f, 0, false), "100");
    EXPECT_EQ(SigFloat(1.25f, 2, true), "+1.25");
    EXPECT_EQ(SigFloatFormat("x%s%%", 0.5f, 1, false), "x0.5%");
}

TEST(StringHelperHashes, FnvAndGetHash)
{
    // Standard 32-bit FNV-1a values for ASCII text.
    EXPECT_EQ(CalculateFNV("", 2166136261ull, 16777619ull), 2166136261u);
    EXPECT_EQ(CalculateFNV("a", 2166136261ull, 16777619ull), 0xE40C292Cu);
    EXPECT_EQ(CalculateFNV("foobar", 2166136261ull, 16777619ull), 0xBF9CF968u);
    EXPECT_EQ(GetHash(""), 0u);
    EXPECT_EQ(GetHash("ab"), ((0u * 33u) ^ 'a') * 33u ^ 'b');
    // High bytes enter sign-extended, which the saved opponent list depends on.
    EXPECT_EQ(GetHash("\xFF"), 0xFFFFFFFFu);
}
