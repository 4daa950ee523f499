// The localisation store: languages over the English fallback, texts, fonts and time formats.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Framework/NewFramework/Loc/DurationTexts.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
const std::string kEnglishTexts = R"(
            <T id="LOC_GREETING">Hello</T>
            <T id="LOC_ONLYEN">English only</T>
            <T id="LOC_COINS">%d coins</T>
            <T id="LOC_NAMEDCOINS">%s has %d coins</T>
            <T id="LOC_DATEDISPLAY">%d/%d/%d</T>
            <T id="LOC_TIMEFORMAT_D_H">%dd %dh</T>
            <T id="LOC_TIMEFORMAT_H_M">%dh %dm</T>
            <T id="LOC_TIMEFORMAT_M_S">%dm %ds</T>
            <T id="LOC_TIMEFORMAT_S">%ds</T>
)" + std::string(kDurationTexts);

const char* const kPlainFonts = R"(<FontDefinitions><font id="body">body_file</font></FontDefinitions>)";

std::string LanguageFile(const std::string& texts, const std::string& fonts = kPlainFonts)
{
    return "<LocData><Language><IDS>" + texts + "</IDS></Language>" + fonts + "</LocData>";
}

// Every root in a temporary folder; the test writes the language files below Assets/Loc/.
class LocTest : public ::testing::Test
{
protected:
    LocTest()
        : resourcesEnv("KESH5_RESOURCES", (folder / "resources").c_str()),
          dataEnv("XDG_DATA_HOME", (folder / "data").c_str()), cacheEnv("XDG_CACHE_HOME", (folder / "cache").c_str())
    {
    }

    void TearDown() override
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }

    void WriteAsset(const std::string& name, const std::string& text) const
    {
        folder.WriteFile("resources/Assets/Loc/" + name, text);
    }

    // English and, with a text, French.
    void WriteLanguages(const std::string& english, const std::string& french = "") const
    {
        std::string list = R"(<Languages><L lang="en" file="English">English</L>)";
        if (!french.empty())
            list += R"(<L lang="fr" file="French">Français</L>)";
        list += "</Languages>";
        WriteAsset("Languages.xml", list);
        WriteAsset("English.xml", english);
        if (!french.empty())
            WriteAsset("French.xml", french);
    }

    CLoc& Build()
    {
        loc.reset();
        fileIO = std::make_unique<OSXFileIO>();
        loc = std::make_unique<CLoc>(fileIO.get());
        return *loc;
    }

    CTempDir folder;
    CScopedEnv resourcesEnv;
    CScopedEnv dataEnv;
    CScopedEnv cacheEnv;
    std::unique_ptr<OSXFileIO> fileIO;
    std::unique_ptr<CLoc> loc;
};
} // namespace

TEST_F(LocTest, ConstructionLoadsAndSelectsEnglishAsTheFallback)
{
    WriteLanguages(LanguageFile(kEnglishTexts));
    CLoc& store = Build();

    ASSERT_NE(store.GetCurrentLanguage(), nullptr);
    EXPECT_EQ(store.GetCurrentLanguage()->code, "en");
    EXPECT_EQ(store.GetFallbackLanguage(), store.GetCurrentLanguage());
    EXPECT_EQ(store.GetText("LOC_GREETING"), "Hello");
    EXPECT_EQ(store.GetText(0u), "Hello");
    EXPECT_EQ(store.GetText(2u), "%d coins");
    EXPECT_EQ(store.GetText("LOC_MISSING"), "");
    EXPECT_TRUE(store.TextIdExists("LOC_ONLYEN"));
    EXPECT_FALSE(store.TextIdExists("LOC_MISSING"));
    EXPECT_EQ(store.GetCodeNameMap(), (std::map<std::string, std::string>{{"en", "English"}}));
}

TEST_F(LocTest, FrenchWithoutAKeyShowsTheEnglishTextUnderTheSameNumber)
{
    WriteLanguages(LanguageFile(kEnglishTexts), LanguageFile(R"(<T id="LOC_GREETING">Bonjour</T><T id="LOC_COINS"></T>
                                   <T id="LOC_FRONLY">Seulement en français</T>)"));
    CLoc& store = Build();
    ASSERT_TRUE(store.LoadLanguage("fr", false));
    ASSERT_TRUE(store.SetLanguage("fr", false));
    const SLanguage* english = store.GetFallbackLanguage();

    const uint16_t onlyEnglish = store.GetTextStruct("LOC_ONLYEN", english)->number;
    EXPECT_EQ(store.GetText(onlyEnglish), "English only");
    EXPECT_EQ(store.GetText("LOC_ONLYEN"), "English only");

    const uint16_t greeting = store.GetTextStruct("LOC_GREETING", english)->number;
    EXPECT_EQ(store.GetText(greeting), "Bonjour");
    EXPECT_EQ(store.GetText(greeting, english), "Hello");
    // An empty translation keeps the English text.
    EXPECT_EQ(store.GetText("LOC_COINS"), "%d coins");

    // A key only the translation has takes the next number there, and nothing in English.
    const SLocalisedText* frenchOnly = store.GetTextStruct("LOC_FRONLY");
    ASSERT_NE(frenchOnly, nullptr);
    EXPECT_EQ(static_cast<size_t>(frenchOnly->number), english->textsByNumber.size());
    EXPECT_EQ(store.GetText(frenchOnly->number, english), "");
    // Only the low 16 bits of a number count.
    EXPECT_EQ(store.GetText(greeting + 65536u), "Bonjour");
}

TEST_F(LocTest, LanguagesAreFoundByCodeAsTheRulesSay)
{
    WriteAsset("Languages.xml", R"(<Languages>
        <L lang="en" file="English">English</L>
        <L lang="pt-br" file="Portuguese">Português</L>
        <L lang="pt-br-x" file="PortugueseX">Português X</L>
        <L lang="zh_Hans" file="Chinese">中文</L>
        <L lang="DE" file="German">Deutsch</L>
    </Languages>)");
    for (const char* file : {"English", "Portuguese", "PortugueseX", "Chinese", "German"})
        WriteAsset(std::string(file) + ".xml", LanguageFile(""));
    CLoc& store = Build();

    struct SCase
    {
        const char* request;
        bool approximate;
        const char* expected; // null: none
    };
    const SCase cases[] = {
        {"en", false, "en"},
        {"EN_us", false, nullptr}, // becomes "en-us": no exact or prefix match
        {"EN_us", true, "en"},     // by its primary part
        {"pt_BR", false, "pt-br"},
        {"pt-br-x", false, "pt-br"}, // the first code the request begins with wins
        {"pt-br-extra", false, "pt-br"},
        {"pt", true, nullptr},        // "pt-br" is no whole code and has no "_"
        {"zh_Hans", false, nullptr},  // registered codes are compared as written
        {"zh-hans", true, "zh_Hans"}, // by the registered code up to its "_"
        {"de", true, nullptr},        // a registered code with capitals is never found
        {"fr", true, nullptr},
    };
    for (const SCase& test : cases)
    {
        const SLanguage* found = store.GetLanguage(test.request, test.approximate);
        if (!test.expected)
            EXPECT_EQ(found, nullptr) << test.request;
        else
            EXPECT_TRUE(found && found->code == test.expected) << test.request;
    }
}

TEST_F(LocTest, RegistrationRefusesMissingFilesAndRepeats)
{
    WriteAsset("Languages.xml", R"(<Languages>
        <L lang="en" file="English">English</L>
        <L lang="fr" file="Missing">Français</L>
        <L lang="de" file="English">Deutsch</L>
        <L lang="en" file="Other">Other</L>
    </Languages>)");
    WriteAsset("English.xml", LanguageFile(kEnglishTexts));
    WriteAsset("Other.xml", LanguageFile(""));
    CCaptureLog log;
    CLoc& store = Build();

    EXPECT_EQ(store.GetCodeNameMap(), (std::map<std::string, std::string>{{"en", "English"}}));
    EXPECT_TRUE(log.HasLineEndingWith("Could not find language 'Missing' at path 'Assets/Loc/Missing.xml'."));
    EXPECT_TRUE(log.HasLineEndingWith("Adding language with duplicate filename 'English'."));
    EXPECT_TRUE(log.HasLineEndingWith("Adding language with duplicate language code 'en'."));
}

TEST_F(LocTest, TextsStandDirectlyBelowLanguageOnlyWithoutGroups)
{
    WriteLanguages(R"(<LocData><Language><T id="LOC_DIRECT">direct</T></Language>)" + std::string(kPlainFonts) +
                       "</LocData>",
                   R"(<LocData><Language><T id="LOC_DIRECT">ignored</T><IDS><T id="LOC_GROUPED">groupé</T></IDS>
                      <T id="LOC_LOOSE">ignored</T></Language>)" +
                       std::string(kPlainFonts) + "</LocData>");
    CLoc& store = Build();
    EXPECT_EQ(store.GetText("LOC_DIRECT"), "direct");

    ASSERT_TRUE(store.LoadLanguage("fr", false));
    const SLanguage* french = store.GetLanguage("fr", false);
    EXPECT_EQ(store.GetText("LOC_DIRECT", french), "direct");
    EXPECT_EQ(store.GetText("LOC_GROUPED", french), "groupé");
    EXPECT_EQ(store.GetText("LOC_LOOSE", french), "");
}

TEST_F(LocTest, TextsKeepTheirWhiteSpaceAndTurnBackslashNIntoLineBreaks)
{
    WriteLanguages(LanguageFile(R"(<T id="LOC_LINES">  two\nlines  </T><T id="LOC_SLASH">a\\b</T>
                                   <T id="LOC_ENTITY">&lt;b&gt; &amp;</T><T id="LOC_NUMBERED" l="70000">x</T>)"));
    CLoc& store = Build();
    EXPECT_EQ(store.GetText("LOC_LINES"), "  two\nlines  ");
    EXPECT_EQ(store.GetText("LOC_SLASH"), "a\\\\b");
    EXPECT_EQ(store.GetText("LOC_ENTITY"), "<b> &");
    EXPECT_EQ(store.GetTextStruct("LOC_NUMBERED")->l, static_cast<uint16_t>(70000));

    std::string text = "a\\nb\\n\\n";
    CLoc::ConvertNewLines(text);
    EXPECT_EQ(text, "a\nb\n\n");
}

TEST_F(LocTest, ShortKeysAreLoadedButNeverFoundByKey)
{
    WriteLanguages(LanguageFile(R"(<T id="LOC_">short</T><T id="LOC_">again</T><T>no key</T>
                                   <T id="LOC_A">long enough</T>)"));
    CLoc& store = Build();
    EXPECT_EQ(store.GetText("LOC_"), "");
    EXPECT_EQ(store.GetText(0u), "short");
    EXPECT_EQ(store.GetText(1u), "again"); // a short key gets a new number each time
    EXPECT_EQ(store.GetText(2u), "no key");
    EXPECT_EQ(store.GetText("LOC_A"), "long enough");
    EXPECT_EQ(store.GetTextStruct("LOC_A")->number, 3);
}

TEST_F(LocTest, DurationTextsPickTheRightKey)
{
    WriteLanguages(LanguageFile(kEnglishTexts));
    CLoc& store = Build();

    struct SCase
    {
        int seconds;
        bool shortForm;
        const char* expected;
    };
    const SCase cases[] = {
        {1, false, "1 second"},
        {0, false, "0 seconds"},
        {59, false, "59 seconds"},
        {-30, false, "-30 seconds"},
        {-1, false, "-1 seconds"},
        {60, false, "1 minute"},
        {90, true, "1m"},
        {119, false, "1 minute"},
        {120, false, "2 minutes"},
        {-60, false, "-1 minutes"},
        {3599, false, "59 minutes"},
        {3600, false, "1 hour"},
        {7199, true, "1h"},
        {7200, false, "2 hours"},
        {-3600, false, "-1 hours"},
        {86399, false, "23 hours"},
        {86400, false, "1 day"},
        {172799, false, "1 day"},
        {172800, true, "2d"},
        {-86400, false, "-1 days"},
        {864000, false, "10 days"},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(store.GetDurationDisplay(test.seconds, test.shortForm), test.expected) << test.seconds;
}

TEST_F(LocTest, FullDurationsWriteUpToTheMostParts)
{
    WriteLanguages(LanguageFile(kEnglishTexts));
    CLoc& store = Build();

    struct SCase
    {
        int seconds;
        bool shortForm;
        int most;
        const char* expected;
    };
    const SCase cases[] = {
        {86400 + 3600 + 60 + 1, false, 2, "1 day 1 hour"},
        {86400 + 3600 + 60 + 1, true, 4, "1d 1h 1m 1s"},
        {0, false, 3, "0 seconds"},
        {3600, false, 3, "1 hour"},
        {3600 * 5 + 7, false, 3, "5 hours 7 seconds"},
        {125, false, 0, "2 minutes"}, // the first part is always written
        {2 * 86400 + 120, false, 3, "2 days 2 minutes"},
        {-125, false, 3, "-5 seconds"},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(store.GetDurationDisplayFull(test.seconds, test.shortForm, test.most), test.expected) << test.seconds;
}

TEST_F(LocTest, CountdownsCountDaysFromTheSecondsBeyondAMonth)
{
    WriteLanguages(LanguageFile(kEnglishTexts));
    CLoc& store = Build();

    EXPECT_EQ(store.GetTimeDisplay(90), "1m 30s");
    EXPECT_EQ(store.GetTimeDisplay(86400 * 2 + 5), "2d 0h");
    EXPECT_EQ(store.GetTimeDisplay(3700), "1h 1m");
    EXPECT_EQ(store.GetTimeDisplay(5), "5s");
    EXPECT_EQ(store.GetTimeDisplay(86400 * 31 + 3600 * 3), "31d 3h");
    EXPECT_EQ(store.GetTimeDisplay(86400 * 400), "400d 0h");
    EXPECT_EQ(store.GetTimeDisplay(-10), "0s");
}

TEST_F(LocTest, DatesShowDayMonthAndYearInUtc)
{
    WriteLanguages(LanguageFile(kEnglishTexts));
    CLoc& store = Build();
    EXPECT_EQ(store.GetDateDisplay(0), "1/1/1970");
    EXPECT_EQ(store.GetDateDisplay(1709208000), "29/2/2024"); // 2024-02-29 12:00 UTC
}

TEST_F(LocTest, FontsComeFromTheDeviceScaleOrTheNextLowerOne)
{
    const std::string highOnly = R"(<FontDefinitions><High><font id="high">high_file</font></High></FontDefinitions>)";
    const std::string lowAndUltra = R"(<FontDefinitions><font id="plain">plain_file</font>
        <Low><font id="low">low_file</font></Low><Ultra><font id="ultra">ultra_file</font></Ultra></FontDefinitions>)";
    const std::string noScales = R"(<FontDefinitions><font id="plain">plain_file</font></FontDefinitions>)";
    struct SCase
    {
        int deviceScale;
        const std::string* fonts;
        const char* expected;
    };
    const SCase cases[] = {
        {DeviceScale_Tablet, &highOnly, "high"},   {DeviceScale_Ultra, &highOnly, "high"},
        {DeviceScale_High, &highOnly, "high"},     {DeviceScale_Low, &highOnly, nullptr},
        {DeviceScale_Tablet, &lowAndUltra, "low"}, {DeviceScale_Ultra, &lowAndUltra, "ultra"},
        {DeviceScale_Tablet, &noScales, "plain"},
    };
    for (const SCase& test : cases)
    {
        CGlobalVariables::Instance()->deviceScale = test.deviceScale;
        WriteLanguages(LanguageFile(kEnglishTexts, *test.fonts));
        CLoc& store = Build();
        const std::vector<SLocalisedFontInfo>* fonts = store.GetFonts(nullptr);
        ASSERT_NE(fonts, nullptr);
        if (!test.expected)
        {
            EXPECT_TRUE(fonts->empty()) << test.deviceScale;
            continue;
        }
        ASSERT_EQ(fonts->size(), 1u) << test.deviceScale;
        EXPECT_EQ((*fonts)[0].fontName, test.expected) << test.deviceScale;
    }
}

TEST_F(LocTest, FontAttributesAndTheirDefaults)
{
    CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    WriteLanguages(LanguageFile(kEnglishTexts, R"(<FontDefinitions><Tablet reverseLineSplit="1">
        <font id="plain">plain_file</font>
        <font id="styled" scale="1.5" gray="1" outline="1" out_colour="255 128 0 300" out_thickness="0.1">styled_file</font>
        <font id="unlined" outline="0" out_colour="1 2 3 4" out_thickness="0.5">unlined_file</font>
        <font>nameless</font>
    </Tablet></FontDefinitions>)"));
    CLoc& store = Build();
    const std::vector<SLocalisedFontInfo>* fonts = store.GetFonts(nullptr);
    ASSERT_NE(fonts, nullptr);
    ASSERT_EQ(fonts->size(), 4u);

    const SLocalisedFontInfo& plain = (*fonts)[0];
    EXPECT_EQ(plain.file, "plain_file");
    EXPECT_FLOAT_EQ(plain.scale, 1.0f);
    EXPECT_FALSE(plain.gray);
    EXPECT_TRUE(plain.reverseLineSplit);
    EXPECT_FALSE(plain.outline);
    EXPECT_EQ(plain.outlineColour, CRGBA(0, 0, 0, 255));
    EXPECT_FLOAT_EQ(plain.outlineThickness, 0.04f);

    const SLocalisedFontInfo& styled = (*fonts)[1];
    EXPECT_FLOAT_EQ(styled.scale, 1.5f);
    EXPECT_TRUE(styled.gray);
    EXPECT_TRUE(styled.outline);
    EXPECT_EQ(styled.outlineColour, CRGBA(255, 128, 0, 44)); // low 8 bits
    EXPECT_FLOAT_EQ(styled.outlineThickness, 0.1f);

    const SLocalisedFontInfo& unlined = (*fonts)[2];
    EXPECT_EQ(unlined.outlineColour, CRGBA(0, 0, 0, 255));
    EXPECT_FLOAT_EQ(unlined.outlineThickness, 0.04f);

    EXPECT_EQ((*fonts)[3].fontName, "");
    EXPECT_EQ((*fonts)[3].file, "nameless");
}

TEST_F(LocTest, ABrokenTranslationIsLoggedAndTheFallbackTextsStay)
{
    const std::string broken[] = {
        "<LocData><Language><T id=\"LOC_GREETING\">Bonjour</T></Language>", // unclosed
        LanguageFile(R"(<T id="LOC_GREETING">Bonjour</T>)", ""),            // no FontDefinitions
        LanguageFile(R"(<T id="LOC_GREETING">Bonjour</T>)",
                     R"(<FontDefinitions><font id="x" scale="big">x</font></FontDefinitions>)"),
        LanguageFile(R"(<T id="LOC_GREETING">Bonjour</T>)",
                     R"(<FontDefinitions><font id="x" outline="1" out_colour="1 2">x</font></FontDefinitions>)"),
        LanguageFile(R"(<T id="LOC_GREETING">Bonjour</T>)", R"(<FontDefinitions><font id="x"/></FontDefinitions>)"),
        LanguageFile(R"(<T id="LOC_GREETING" l="many">Bonjour</T>)"),
        "<LocData><FontDefinitions/></LocData>", // no Language
    };
    for (const std::string& french : broken)
    {
        WriteLanguages(LanguageFile(kEnglishTexts), french);
        CCaptureLog log;
        CLoc& store = Build();

        EXPECT_FALSE(store.LoadLanguage("fr", false)) << french;
        EXPECT_FALSE(store.SetLanguage("fr", false));
        EXPECT_EQ(store.GetCurrentLanguage()->code, "en");
        EXPECT_EQ(store.GetText("LOC_GREETING"), "Hello");
        bool logged = false;
        for (const std::string& line : log.lines)
            logged =
                logged || line.find("Exception while parsing xml in file 'Assets/Loc/French.xml'") != std::string::npos;
        EXPECT_TRUE(logged) << french;
        EXPECT_TRUE(log.HasLineEndingWith("Language 'Français' (fr) is not loaded."));
    }
}

TEST_F(LocTest, WithoutEnglishEveryLookUpIsLoggedAndEmpty)
{
    WriteLanguages("<LocData><Language>");
    CCaptureLog log;
    CLoc& store = Build();

    EXPECT_EQ(store.GetCurrentLanguage(), nullptr);
    EXPECT_EQ(store.GetFonts(nullptr), nullptr);
    EXPECT_EQ(store.GetText("LOC_GREETING"), "");
    EXPECT_TRUE(log.HasLineEndingWith("Current or specified language not available, ID: 'LOC_GREETING'."));
    EXPECT_EQ(store.GetText(7u), "");
    EXPECT_TRUE(log.HasLineEndingWith("Current or specified language not available, ID: 7."));
    EXPECT_FALSE(store.GetTimeDisplay(90).empty());
    EXPECT_FALSE(store.GetDurationDisplay(90, false).empty());
}

TEST_F(LocTest, AMissingOrBrokenLanguageListLeavesNoLanguages)
{
    {
        CCaptureLog log;
        CLoc& store = Build();
        EXPECT_EQ(store.GetCurrentLanguage(), nullptr);
        EXPECT_TRUE(log.HasLineEndingWith("Could not find languages file at path 'Assets/Loc/'."));
    }
    {
        // The languages before the broken entry stay registered.
        WriteLanguages(LanguageFile(kEnglishTexts));
        WriteAsset("Languages.xml", R"(<Languages><L lang="en" file="English">English</L><L lang="fr"/></Languages>)");
        CCaptureLog log;
        CLoc& store = Build();
        EXPECT_EQ(store.GetText("LOC_GREETING"), "Hello");
        bool logged = false;
        for (const std::string& line : log.lines)
            logged = logged ||
                     line.find("Exception while parsing xml in file 'Assets/Loc/Languages.xml'") != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

TEST_F(LocTest, ATranslationThatTakesOtherValuesKeepsTheEnglishText)
{
    WriteLanguages(LanguageFile(kEnglishTexts), LanguageFile(R"(
        <T id="LOC_COINS">%s pièces</T>
        <T id="LOC_NAMEDCOINS">%2$d pièces pour %1$s</T>
        <T id="LOC_GREETING">Bonjour %d</T>
        <T id="LOC_DURATIONFORMAT_Seconds">%d %d secondes</T>
        <T id="LOC_DURATIONFORMAT_Minutes">%d minutes</T>
        <T id="LOC_TIMEFORMAT_M_S">%d:%02d</T>
        <T id="LOC_DURATIONFORMAT_Hours">heures</T>)"));
    CLoc& store = Build();
    CCaptureLog log;
    ASSERT_TRUE(store.LoadLanguage("fr", false));
    ASSERT_TRUE(store.SetLanguage("fr", false));

    EXPECT_EQ(store.GetText("LOC_COINS"), "%d coins");
    EXPECT_TRUE(log.HasLineEndingWith(
        "Text 'LOC_COINS' of language 'fr' takes other values than the fallback text; the fallback text is kept."));
    EXPECT_EQ(StringHelper::Format(store.GetText("LOC_COINS"), 5), "5 coins");
    // Reordered by number, and fewer values, are what printf can take.
    EXPECT_EQ(StringHelper::Format(store.GetText("LOC_NAMEDCOINS"), "Ana", 3), "3 pièces pour Ana");
    EXPECT_EQ(store.GetDurationDisplay(7200, false), "heures");
    EXPECT_EQ(store.GetText("LOC_GREETING"), "Hello");
    EXPECT_EQ(store.GetDurationDisplay(30, false), "30 seconds");
    EXPECT_EQ(store.GetDurationDisplay(300, false), "5 minutes");
    EXPECT_EQ(store.GetTimeDisplay(65), "1:05");
}

TEST_F(LocTest, ABadEnglishFormatShowsItsKey)
{
    std::string english = kEnglishTexts;
    english =
        StringHelper::Replace(english, R"(<T id="LOC_TIMEFORMAT_S">%ds</T>)", R"(<T id="LOC_TIMEFORMAT_S">%s</T>)");
    english = StringHelper::Replace(english, R"(<T id="LOC_DURATIONFORMAT_Days">%d days</T>)",
                                    R"(<T id="LOC_DURATIONFORMAT_Days">%d days %n</T>)");
    english = StringHelper::Replace(english, R"(<T id="LOC_DATEDISPLAY">%d/%d/%d</T>)",
                                    R"(<T id="LOC_DATEDISPLAY">%d/%d/%d/%d</T>)");
    WriteLanguages(LanguageFile(english));
    CCaptureLog log;
    CLoc& store = Build();

    EXPECT_EQ(store.GetTimeDisplay(5), "LOC_TIMEFORMAT_S");
    EXPECT_TRUE(log.HasLineEndingWith("Text 'LOC_TIMEFORMAT_S' does not take 1 whole numbers; the key is shown."));
    EXPECT_EQ(store.GetDurationDisplay(864000, false), "LOC_DURATIONFORMAT_Days");
    EXPECT_EQ(store.GetDateDisplay(0), "LOC_DATEDISPLAY");
}

TEST_F(LocTest, DisplaySwitchesChangeWhatTextsShow)
{
    WriteLanguages(LanguageFile(kEnglishTexts), LanguageFile(R"(<T id="LOC_GREETING">Bonjour</T>)"));
    CLoc& store = Build();
    ASSERT_TRUE(store.LoadLanguage("fr", false));
    ASSERT_TRUE(store.SetLanguage("fr", false));

    store.SetForceFallback(true);
    EXPECT_EQ(store.GetText("LOC_GREETING"), "Hello");
    store.SetForceFallback(false);

    store.SetMarkTexts(true);
    EXPECT_EQ(store.GetText("LOC_GREETING"), "frBonjour");
    store.SetShowKeys(true);
    EXPECT_EQ(store.GetText("LOC_GREETING"), "LocID:GREETING");
}

TEST_F(LocTest, UnloadingFreesTextsAndFontsAndLoadingAgainRestoresThem)
{
    WriteLanguages(LanguageFile(kEnglishTexts), LanguageFile(R"(<T id="LOC_GREETING">Bonjour</T>)"));
    CLoc& store = Build();
    ASSERT_TRUE(store.LoadLanguage("fr", false));
    EXPECT_TRUE(store.UnloadLanguage("fr", false));
    const SLanguage* french = store.GetLanguage("fr", false);
    EXPECT_FALSE(french->loaded);
    EXPECT_TRUE(french->textsByNumber.empty());
    EXPECT_TRUE(french->fonts.empty());
    EXPECT_FALSE(store.SetLanguage("fr", false));
    EXPECT_FALSE(store.UnloadLanguage("xx", false));

    ASSERT_TRUE(store.LoadLanguage("fr", false));
    EXPECT_EQ(store.GetText("LOC_GREETING", french), "Bonjour");
    EXPECT_EQ(store.GetText("LOC_ONLYEN", french), "English only");
    EXPECT_EQ(french->fonts.size(), 1u);
}

TEST_F(LocTest, StatisticsCountBytesWordsAndTexts)
{
    WriteLanguages(LanguageFile(R"(<T id="LOC_ONE">two  words</T><T id="LOC_TWO"> three small words </T>)"));
    CLoc& store = Build();
    EXPECT_EQ(store.GetCharacterCount(), 10u + 19u);
    EXPECT_EQ(store.GetWordCount(), 5u);
    EXPECT_EQ(store.GetTextCount(), 2u);
    EXPECT_EQ(store.GetLanguageMemoryUsage(nullptr), (7u + 10u + 4u) + (7u + 19u + 4u) + 2u * 26u);

    const uint32_t before = store.GetLookupCount();
    store.PerformSpeedTest(nullptr);
    EXPECT_EQ(store.GetLookupCount(), before + 2u);
}

// The game's own language files: English loads with every pattern the code formats with.
TEST_F(LocTest, ShippedEnglishLoadsWithItsFormatsAndFonts)
{
    CScopedEnv resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR);
    CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    CCaptureLog log;
    CLoc& store = Build();

    ASSERT_NE(store.GetCurrentLanguage(), nullptr);
    EXPECT_EQ(store.GetCurrentLanguage()->code, "en");
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_EQ(store.GetTimeDisplay(90), "1m 30s");
    EXPECT_EQ(store.GetDateDisplay(0), "1/1/1970");
    EXPECT_EQ(store.GetDurationDisplayFull(86400 + 3600 + 60 + 1, false, 4), "1 day 1 hour 1 minute 1 second");
    EXPECT_EQ(store.GetDurationDisplayFull(2 * 86400 + 7200 + 120 + 2, true, 4), "2d 2h 2m 2s");
    EXPECT_EQ(store.GetText(2u, nullptr), ",") << "number 2 separates digit groups";
    const std::vector<SLocalisedFontInfo>* fonts = store.GetFonts(nullptr);
    ASSERT_NE(fonts, nullptr);
    EXPECT_FALSE(fonts->empty());
}
