// The value display: number formatting, icons and colours by type, layout against the alignments
// and counting towards a target with a tween of the shared table.
#include "Game/Objects/UserInterface/ValueDisplay.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"
#include "tests/Framework/NewFramework/Graphics/Objects/NodeTestSupport.h"
#include "tests/Framework/NewFramework/Loc/DurationTexts.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using VD = CValueDisplay;

const std::vector<std::string> kChestCells = {"clans_chest_level_icon_no_chest",
                                              "clans_chest_level_icon_stone",
                                              "clans_chest_level_icon_wood",
                                              "clans_chest_level_icon_bronze",
                                              "clans_chest_level_icon_bronze_silver",
                                              "clans_chest_level_icon_silver",
                                              "clans_chest_level_icon_silver_gold",
                                              "clans_chest_level_icon_gold",
                                              "clans_chest_level_icon_diamond",
                                              "clans_chest_level_icon_ruby",
                                              "clans_chest_level_icon_black_diamond",
                                              "clans_chest_level_icon_black_diamond_ruby",
                                              "clans_chest_level_icon"};

// Low-size sheets (one texel a point) with every icon the types name, a bitmap font whose glyphs
// are 8 points wide and advance 10 (so a run of n glyphs is 10n - 2 wide and 10 high), English
// texts whose third is the digit-group separator ",", and the shared tween table.
// Icon sizes: points 20 × 16, medallion 18 × 18, energy 12 × 14 (HUD 10 × 10), stopwatch 16 × 16,
// key 14 × 12, open-tournament 20 × 20, chests 24 × 24.
class ValueDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources.WriteSheet("Low", "lobby_screen", 128, 32,
                             R"(<Cell name="points_icon" x="0" y="0" w="20" h="16"/>)"
                             R"(<Cell name="medallion_icon_small" x="20" y="0" w="18" h="18"/>)"
                             R"(<Cell name="energy_icon" x="40" y="0" w="12" h="14"/>)"
                             R"(<Cell name="lobby_stopwatch" x="60" y="0" w="16" h="16"/>)");
        resources.WriteSheet("Low", "in_game_hud", 32, 32, R"(<Cell name="energy_icon" x="0" y="0" w="10" h="10"/>)");
        std::string clanCells = R"(<Cell name="clans_key_icon" x="0" y="0" w="14" h="12"/>)";
        int x = 0;
        for (const std::string& chest : kChestCells)
        {
            clanCells += "<Cell name=\"" + chest + "\" x=\"" + std::to_string(x) + "\" y=\"32\" w=\"24\" h=\"24\"/>";
            x += 24;
        }
        resources.WriteSheet("Low", "clans_sheet", 512, 64, clanCells);
        resources.WriteSheet("Low", "shared_sheet", 32, 32,
                             R"(<Cell name="br_open_icon_small" x="0" y="0" w="20" h="20"/>)");
        ASSERT_TRUE(textures.LoadTextureXMLFile(
            resources.WriteSheetList({"lobby_screen", "in_game_hud", "clans_sheet", "shared_sheet"}), false));

        std::string chars;
        int page = 0;
        for (char c : std::string("0123456789,.-+$!xMkNonedhmsecwiut"))
            chars += CGraphicsResources::Char(static_cast<unsigned char>(c), page++, 10);
        chars += CGraphicsResources::Char(' ', 0, 5);
        resources.WriteFont("Low", "digits", chars);
        fonts = std::make_unique<CFontManager>(&textures, resources.FileIO());
        font = AddFont("vudadure_24_black_stroke");
        ASSERT_NE(font, nullptr);

        resources.WriteFile("Assets/Loc/Languages.xml",
                            R"(<Languages><L lang="en" file="English">English</L></Languages>)");
        resources.WriteFile(
            "Assets/Loc/English.xml",
            R"(<LocData><Language><IDS>
            <T id="LOC_FIRST">first</T>
            <T id="LOC_SECOND">second</T>
            <T id="LOC_DIGITGROUPSEPARATOR">,</T>)" +
                std::string(kDurationTexts) +
                R"(</IDS></Language><FontDefinitions><font id="vudadure_24_black_stroke">digits</font></FontDefinitions></LocData>)");
        loc = std::make_unique<CLoc>(resources.FileIO());
        ASSERT_EQ(loc->GetText(2u), ",");

        IBasePointers base;
        base.m_pTextureManager = &textures;
        base.m_pFontManager = fonts.get();
        base.m_pLoc = loc.get();
        base.m_pTransitions = &tweens;
        pointers = std::make_unique<CGameSystemPointers>(base);
    }

    void TearDown() override
    {
        font.reset();
        fonts.reset();
        loc.reset();
        CGlobalVariables::DestroyInstance();
    }

    std::shared_ptr<CFont> AddFont(const std::string& name)
    {
        return fonts->AddFont(SLocalisedFontInfo(name, "digits", 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
    }

    std::unique_ptr<CValueDisplay> Make(long long value, VD::eValueDisplayType type,
                                        SPRITE_ALIGNMENT rootAlignX = SPRITE_ALIGNMENT_LEFT,
                                        SPRITE_ALIGNMENT textAlignment = SPRITE_ALIGNMENT_LEFT,
                                        const std::string& prefix = "", const std::string& postfix = "",
                                        bool allowNegative = true)
    {
        return std::make_unique<CValueDisplay>(value, font, pointers.get(), rootAlignX, textAlignment, type, prefix,
                                               postfix, allowNegative);
    }

    const SSpriteInfo* Cell(const std::string& sheet, const std::string& cell)
    {
        return textures.GetSpriteInfoPtr(sheet, cell);
    }

    // One frame as the game runs it: the shared table first, then the screen tree's processing.
    void Frame(CValueDisplay& display, float dt)
    {
        tweens.ProcessTransitions(dt);
        SGameTime time;
        time.fDeltaTime = dt;
        display.Process_r(time);
    }

    static std::string Shown(const CValueDisplay& display) { return display.GetText()->GetText(); }

    // Width of a run of n glyphs of the test font.
    static float Run(int glyphs) { return static_cast<float>(10 * glyphs - 2); }

    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    std::unique_ptr<CFontManager> fonts;
    std::shared_ptr<CFont> font;
    std::unique_ptr<CLoc> loc;
    CTransitions tweens;
    std::unique_ptr<CGameSystemPointers> pointers;
};
} // namespace

// --- Formatting ---

TEST_F(ValueDisplayTest, MedallionsShowGroupedThenAbbreviatedOnlyWhenTheDecimalsAllow)
{
    auto display = Make(1234567, VD::VALUE_DISPLAY_MEDALLIONS_WHITE);
    EXPECT_EQ(Shown(*display), "1,234,567");

    display->m_bAbbreviateMillions = true;
    display->m_iDecimals = 1;
    display->UpdateValueDisplay();
    EXPECT_EQ(Shown(*display), "1.2M");

    // Neither a whole million nor a whole thousand: without decimals no abbreviation applies.
    display->m_iDecimals = -1;
    display->m_bAbbreviateThousands = true;
    display->UpdateValueDisplay();
    EXPECT_EQ(Shown(*display), "1,234,567");
}

TEST_F(ValueDisplayTest, MultiplierShowsAnXAndTurnsRedAtZero)
{
    auto display = Make(0, VD::VALUE_DISPLAY_MULTIPLIER);
    EXPECT_EQ(Shown(*display), "x0");
    EXPECT_EQ(display->GetText()->GetColourTop(), g_UIRedText);
    EXPECT_EQ(display->GetText()->GetColourTop(), CRGBA(233, 0, 0, 255));
    EXPECT_EQ(display->GetIcon(), nullptr);

    display->SetValue(2);
    EXPECT_EQ(Shown(*display), "x2");
    EXPECT_EQ(display->GetText()->GetColourTop(), CRGBA(255, 255, 255, 255));

    // The glyphs carry the colour too, once laid out.
    display->SetValue(0);
    ASSERT_GT(display->GetText()->GetVertexCount(), 0u);
    EXPECT_EQ(display->GetText()->GetVertices()[0].colour, g_UIRedText);
}

TEST_F(ValueDisplayTest, FormatsEveryPathOfTheNumber)
{
    struct SCase
    {
        const char* name;
        VD::eValueDisplayType type;
        long long value;
        bool allowNegative;
        const char* prefix;
        const char* postfix;
        bool millions;
        bool thousands;
        int decimals;
        bool showZero;
        const char* zeroText;
        const char* expected;
    };
    const SCase cases[] = {
        {"plain", VD::VALUE_DISPLAY_PLAIN, 1234567, true, "", "", false, false, -1, false, "", "1234567"},
        {"grouped", VD::VALUE_DISPLAY_GROUPED, 1234567, true, "", "", false, false, -1, false, "", "1,234,567"},
        {"grouped negative", VD::VALUE_DISPLAY_GROUPED, -1234567, true, "", "", false, false, -1, false, "",
         "-1,234,567"},
        {"short number not grouped", VD::VALUE_DISPLAY_GROUPED, 999, true, "", "", false, false, -1, false, "", "999"},
        {"whole millions ignore decimals", VD::VALUE_DISPLAY_PLAIN, 3000000, true, "", "", true, false, 2, false, "",
         "3M"},
        {"whole millions without decimals", VD::VALUE_DISPLAY_PLAIN, 3000000, true, "", "", true, false, -1, false, "",
         "3M"},
        {"millions with two decimals", VD::VALUE_DISPLAY_PLAIN, 1234567, true, "", "", true, false, 2, false, "",
         "1.23M"},
        {"below a million", VD::VALUE_DISPLAY_PLAIN, 999999, true, "", "", true, false, 2, false, "", "999999"},
        {"whole thousands", VD::VALUE_DISPLAY_PLAIN, 25000, true, "", "", false, true, -1, false, "", "25k"},
        {"thousands with a decimal", VD::VALUE_DISPLAY_PLAIN, 25500, true, "", "", false, true, 1, false, "", "25.5k"},
        {"zero decimals turn decimals off", VD::VALUE_DISPLAY_GROUPED, 25500, true, "", "", false, true, 0, false, "",
         "25,500"},
        {"millions rule gives nothing, thousands apply", VD::VALUE_DISPLAY_PLAIN, 1500000, true, "", "", true, true, -1,
         false, "", "1500k"},
        {"below a thousand", VD::VALUE_DISPLAY_PLAIN, 999, true, "", "", false, true, 1, false, "", "999"},
        {"abbreviation wins over grouping", VD::VALUE_DISPLAY_GROUPED, 2000000, true, "", "", true, false, -1, false,
         "", "2M"},
        {"hidden negative", VD::VALUE_DISPLAY_PLAIN, -5, false, "$", "!", false, false, -1, false, "", "$-!"},
        {"hidden negative in hundredths", VD::VALUE_DISPLAY_HUNDREDTHS, -1234, false, "", "", false, false, -1, false,
         "", "-"},
        {"hidden negative as a duration", VD::VALUE_DISPLAY_DURATION, -60, false, "", "", false, false, -1, false, "",
         "-"},
        {"shown negative", VD::VALUE_DISPLAY_PLAIN, -5, true, "$", "!", false, false, -1, false, "", "$-5!"},
        {"prefix and postfix", VD::VALUE_DISPLAY_GROUPED, 1500, true, "+", " xp", false, false, -1, false, "",
         "+1,500 xp"},
        {"zero text", VD::VALUE_DISPLAY_PLAIN, 0, true, "$", "!", false, false, -1, true, "None", "$None!"},
        {"zero text only for zero", VD::VALUE_DISPLAY_PLAIN, 1, true, "", "", false, false, -1, true, "None", "1"},
        {"zero text off", VD::VALUE_DISPLAY_PLAIN, 0, true, "", "", false, false, -1, false, "None", "0"},
        {"hundredths", VD::VALUE_DISPLAY_HUNDREDTHS, 1234, true, "", "", false, false, -1, false, "", "12.34"},
        {"hundredths below one", VD::VALUE_DISPLAY_HUNDREDTHS, 5, true, "", "", false, false, -1, false, "", "0.05"},
        {"hundredths of zero", VD::VALUE_DISPLAY_HUNDREDTHS, 0, true, "", "", false, false, -1, false, "", "0.00"},
        {"negative hundredths", VD::VALUE_DISPLAY_HUNDREDTHS, -1234, true, "", "", false, false, -1, false, "",
         "-12.34"},
        {"negative hundredths below one keep their sign", VD::VALUE_DISPLAY_HUNDREDTHS, -50, true, "", "", false, false,
         -1, false, "", "-0.50"},
        {"full duration, three short units", VD::VALUE_DISPLAY_DURATION_FULL, 86400 + 3600 + 60 + 1, true, "", "",
         false, false, -1, false, "", "1d 1h 1m"},
        {"full duration with a gap", VD::VALUE_DISPLAY_DURATION_FULL, 3600 * 5 + 7, true, "", "", false, false, -1,
         false, "", "5h 7s"},
        {"duration in its largest unit", VD::VALUE_DISPLAY_DURATION, 3725, true, "", "", false, false, -1, false, "",
         "1 hour"},
        {"duration in seconds", VD::VALUE_DISPLAY_DURATION, 45, true, "", "", false, false, -1, false, "",
         "45 seconds"},
        {"duration of zero with a zero text", VD::VALUE_DISPLAY_DURATION, 0, true, "", "", false, false, -1, true,
         "None", "None"},
        {"multiplier keeps a given prefix", VD::VALUE_DISPLAY_MULTIPLIER, 3, true, "+", "", false, false, -1, false, "",
         "+3"},
        {"white multiplier", VD::VALUE_DISPLAY_MULTIPLIER_WHITE, 0, true, "", "", false, false, -1, false, "", "x0"},
        {"points are not grouped", VD::VALUE_DISPLAY_POINTS, 12345, true, "", "", false, false, -1, false, "", "12345"},
        {"medallions are grouped", VD::VALUE_DISPLAY_MEDALLIONS, 12345, true, "", "", false, false, -1, false, "",
         "12,345"},
        {"green counts are grouped", VD::VALUE_DISPLAY_GROUPED_GREEN, 12345, true, "", "", false, false, -1, false, "",
         "12,345"},
        {"types above the table are plain", static_cast<VD::eValueDisplayType>(40), 12345, true, "", "", false, false,
         -1, false, "", "12345"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto display =
            std::make_unique<CValueDisplay>(0, font, pointers.get(), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_LEFT,
                                            test.type, test.prefix, test.postfix, test.allowNegative);
        display->m_bAbbreviateMillions = test.millions;
        display->m_bAbbreviateThousands = test.thousands;
        display->m_iDecimals = test.decimals;
        display->SetStringIfZero(test.showZero, test.zeroText, false);
        display->SetValue(test.value);
        EXPECT_EQ(Shown(*display), test.expected);
    }
}

TEST_F(ValueDisplayTest, SettersRefreshTheTextOnlyWhenAsked)
{
    auto display = Make(1500, VD::VALUE_DISPLAY_PLAIN);
    display->SetPrefixString("<", false);
    display->SetPostString(">", false);
    display->SetUseDigitalGrouping(true, false);
    EXPECT_EQ(Shown(*display), "1500");

    display->SetStringIfZero(true, "None", true);
    EXPECT_EQ(Shown(*display), "<1,500>");
    display->SetValue(0);
    EXPECT_EQ(Shown(*display), "<None>");

    display->SetPrefixString("", true);
    EXPECT_EQ(Shown(*display), "None>");
}

TEST_F(ValueDisplayTest, HundredthsDrawNoStandInForMissingGlyphs)
{
    // 'q' is not in the font. With the stand-in it takes the stand-in's room; without, none.
    font->SetFallbackCharacter('x');
    auto plain = Make(5, VD::VALUE_DISPLAY_PLAIN, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_LEFT, "q");
    auto hundredths = Make(5, VD::VALUE_DISPLAY_HUNDREDTHS, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_LEFT, "q");
    EXPECT_FLOAT_EQ(plain->GetText()->GetW(), Run(2));      // "q5"
    EXPECT_FLOAT_EQ(hundredths->GetText()->GetW(), Run(4)); // "0.05"
}

// --- Types: icons, colours and gaps ---

TEST_F(ValueDisplayTest, EachTypeTakesItsIconColourAndGap)
{
    struct SCase
    {
        VD::eValueDisplayType type;
        const char* sheet; // null: no icon
        const char* cell;
        CVec2 iconPosition;
        float iconScale;
        CRGBA colour;
        float gap; // seen as the text's offset beyond the icon's width
    };
    const CRGBA white(255, 255, 255, 255);
    const SCase cases[] = {
        {VD::VALUE_DISPLAY_POINTS, "lobby_screen", "points_icon", CVec2(4, 0), 1.0f, CRGBA(201, 235, 108, 255), 4},
        {VD::VALUE_DISPLAY_MEDALLIONS, "lobby_screen", "medallion_icon_small", CVec2(4, 0), 1.0f,
         CRGBA(255, 185, 1, 255), 4},
        {VD::VALUE_DISPLAY_MEDALLIONS_WHITE, "lobby_screen", "medallion_icon_small", CVec2(4, 0), 1.0f, white, 4},
        {VD::VALUE_DISPLAY_MEDALLIONS_WHITE_TIGHT, "lobby_screen", "medallion_icon_small", CVec2(2, 0), 1.0f, white, 1},
        {VD::VALUE_DISPLAY_ENERGY, "lobby_screen", "energy_icon", CVec2(2, 2), 1.0f, CRGBA(228, 11, 254, 255), 1},
        {VD::VALUE_DISPLAY_ENERGY_WHITE, "lobby_screen", "energy_icon", CVec2(2, 2), 1.0f, white, 1},
        {VD::VALUE_DISPLAY_ENERGY_HUD, "in_game_hud", "energy_icon", CVec2(2, 2), 1.0f, white, 1},
        {VD::VALUE_DISPLAY_MULTIPLIER, nullptr, nullptr, CVec2(), 1.0f, white, 0},
        {VD::VALUE_DISPLAY_MULTIPLIER_WHITE, nullptr, nullptr, CVec2(), 1.0f, white, 0},
        {VD::VALUE_DISPLAY_DURATION_FULL, "lobby_screen", "lobby_stopwatch", CVec2(-7, -3), 1.0f, white, 4},
        {VD::VALUE_DISPLAY_DURATION, "lobby_screen", "lobby_stopwatch", CVec2(4, 0), 1.0f, white, 4},
        {VD::VALUE_DISPLAY_CLAN_KEYS, "clans_sheet", "clans_key_icon", CVec2(4, 0), 1.0f, CRGBA(212, 212, 212, 255), 4},
        {VD::VALUE_DISPLAY_GROUPED, nullptr, nullptr, CVec2(), 1.0f, white, 0},
        {VD::VALUE_DISPLAY_HUNDREDTHS, nullptr, nullptr, CVec2(), 1.0f, white, 0},
        {VD::VALUE_DISPLAY_OPEN_TOURNAMENT, "shared_sheet", "br_open_icon_small", CVec2(4, 0), 0.8f, white, 4},
        {VD::VALUE_DISPLAY_GROUPED_GREEN, nullptr, nullptr, CVec2(), 1.0f, CRGBA(115, 255, 1, 255), 0},
        {VD::VALUE_DISPLAY_GROUPED_CYAN, nullptr, nullptr, CVec2(), 1.0f, CRGBA(125, 250, 240, 255), 0},
        {VD::VALUE_DISPLAY_GROUPED_WHITE, nullptr, nullptr, CVec2(), 1.0f, white, 0},
        {VD::VALUE_DISPLAY_PLAIN, nullptr, nullptr, CVec2(), 1.0f, white, 0},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE("type " + std::to_string(test.type));
        auto display = Make(7, test.type);
        EXPECT_EQ(display->GetText()->GetColourTop(), test.colour);
        if (!test.sheet)
        {
            EXPECT_EQ(display->GetIcon(), nullptr);
            EXPECT_FLOAT_EQ(display->GetText()->GetX(), 0.0f);
            continue;
        }
        CSprite* icon = display->GetIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetSpriteInfoStruct(), Cell(test.sheet, test.cell));
        EXPECT_FLOAT_EQ(icon->GetY(), test.iconPosition.y);
        EXPECT_FLOAT_EQ(icon->GetScale().x, test.iconScale);
        EXPECT_FLOAT_EQ(icon->GetScale().y, test.iconScale);
        EXPECT_EQ(icon->GetAlignmentX(), SPRITE_ALIGNMENT_LEFT);
        EXPECT_EQ(icon->GetAlignmentY(), SPRITE_ALIGNMENT_CENTRE);
        // With the text to the right, the icon sits at x 0 and the text past it and the gap.
        EXPECT_FLOAT_EQ(icon->GetX(), 0.0f);
        EXPECT_FLOAT_EQ(display->GetText()->GetX(), static_cast<float>(static_cast<int>(icon->GetW() + test.gap)));

        // Other text alignments leave the icon where the type put it.
        auto centred = Make(7, test.type, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        ASSERT_NE(centred->GetIcon(), nullptr);
        const float expectedX = test.type >= VD::VALUE_DISPLAY_ENERGY && test.type <= VD::VALUE_DISPLAY_ENERGY_HUD
                                    ? 0.0f
                                    : test.iconPosition.x;
        EXPECT_FLOAT_EQ(centred->GetIcon()->GetX(), expectedX);
        EXPECT_FLOAT_EQ(centred->GetIcon()->GetY(), test.iconPosition.y);
    }
}

TEST_F(ValueDisplayTest, ChestLevelShowsTheChestOfTheValueCentredWithoutText)
{
    for (long long level = -1; level <= 12; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        auto display = Make(level, VD::VALUE_DISPLAY_CHEST_LEVEL, SPRITE_ALIGNMENT_CENTRE);
        const std::string expected =
            level >= 0 && level < 12 ? kChestCells[static_cast<size_t>(level)] : "clans_chest_level_icon";
        ASSERT_NE(display->GetIcon(), nullptr);
        EXPECT_EQ(display->GetIcon()->GetSpriteInfoStruct(), Cell("clans_sheet", expected));
        EXPECT_EQ(display->GetIcon()->GetAlignmentX(), SPRITE_ALIGNMENT_CENTRE);
        EXPECT_FLOAT_EQ(display->GetIcon()->GetX(), 0.0f);
        EXPECT_FLOAT_EQ(display->GetIcon()->GetY(), 0.0f);
        EXPECT_FALSE(display->GetText()->m_bVisible);
        // A centred icon does not shift the display, whatever the root alignment.
        EXPECT_FLOAT_EQ(display->GetText()->GetParent()->GetX(), 0.0f);
    }
}

TEST_F(ValueDisplayTest, ChangingTypeReskinsTheIconInPlaceOrRemovesIt)
{
    auto display = Make(7, VD::VALUE_DISPLAY_POINTS, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    CSprite* icon = display->GetIcon();
    ASSERT_NE(icon, nullptr);
    icon->SetScale(2.0f, 2.0f);

    display->SetType(VD::VALUE_DISPLAY_ENERGY_HUD, pointers.get());
    EXPECT_EQ(display->GetIcon(), icon);
    EXPECT_EQ(icon->GetSpriteInfoStruct(), Cell("in_game_hud", "energy_icon"));
    EXPECT_FLOAT_EQ(icon->GetX(), 4.0f);
    EXPECT_FLOAT_EQ(icon->GetY(), 0.0f);
    EXPECT_FLOAT_EQ(icon->GetScale().x, 2.0f);
    EXPECT_EQ(display->GetText()->GetColourTop(), g_UIWhiteText);

    display->SetType(VD::VALUE_DISPLAY_GROUPED, pointers.get());
    EXPECT_EQ(display->GetIcon(), nullptr);
    EXPECT_EQ(ChildrenOf(*display->GetText()->GetParent()),
              (std::vector<const CBasePositionableObject*>{display->GetText()}));

    // Back from the chest, the number shows again.
    display->SetType(VD::VALUE_DISPLAY_CHEST_LEVEL, pointers.get());
    EXPECT_FALSE(display->GetText()->m_bVisible);
    display->SetType(VD::VALUE_DISPLAY_MULTIPLIER_WHITE, pointers.get());
    EXPECT_TRUE(display->GetText()->m_bVisible);
    EXPECT_EQ(Shown(*display), "x7");
}

TEST_F(ValueDisplayTest, AnIconThatCannotBeFoundLeavesTheTextAloneWithoutAGap)
{
    CTextureManager bare(&loader, resources.FileIO());
    IBasePointers base;
    base.m_pTextureManager = &bare;
    base.m_pLoc = loc.get();
    CGameSystemPointers noSheets(base);

    CCaptureLog log;
    CValueDisplay display(12345, font, &noSheets, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT,
                          VD::VALUE_DISPLAY_MEDALLIONS, "", "", true);
    EXPECT_TRUE(log.HasLineEndingWith(
        "No texture found with name 'lobby_screen' while searching for sprite 'medallion_icon_small'."));
    EXPECT_EQ(display.GetIcon(), nullptr);
    EXPECT_EQ(Shown(display), "12,345");
    // Laid out as a text alone, by the root alignment.
    EXPECT_EQ(display.GetText()->GetAlignmentX(), SPRITE_ALIGNMENT_CENTRE);
    EXPECT_FLOAT_EQ(display.GetText()->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(display.GetW(), Run(6));
}

// --- Construction ---

TEST_F(ValueDisplayTest, BuildsLayersWithTheTextDrawnLastInTheCentre)
{
    auto display = Make(5, VD::VALUE_DISPLAY_POINTS);
    const auto top = ChildrenOf(*display);
    ASSERT_EQ(top.size(), 1u);
    const CBasePositionableObject* root = top[0];
    const auto layers = ChildrenOf(*root);
    ASSERT_EQ(layers.size(), 3u);
    const CBasePositionableObject* centre = display->GetText()->GetParent();
    EXPECT_EQ(layers[1], centre);
    EXPECT_EQ(ChildrenOf(*centre),
              (std::vector<const CBasePositionableObject*>{display->GetIcon(), display->GetText()}));
    EXPECT_EQ(display->GetAlignmentX(), SPRITE_ALIGNMENT_LEFT);

    display->AddBackgroundSprite(textures.GetSpriteInfoPtr("lobby_screen", "points_icon"), CVec2(3, 4));
    display->AddForegroundSprite(textures.GetSpriteInfoPtr("shared_sheet", "br_open_icon_small"), CVec2(-3, 1));
    ASSERT_EQ(ChildrenOf(*layers[0]).size(), 1u);
    ASSERT_EQ(ChildrenOf(*layers[2]).size(), 1u);
    const auto* back = dynamic_cast<const CSprite*>(ChildrenOf(*layers[0])[0]);
    const auto* front = dynamic_cast<const CSprite*>(ChildrenOf(*layers[2])[0]);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(const_cast<CSprite*>(back)->GetSpriteInfoStruct(), Cell("lobby_screen", "points_icon"));
    EXPECT_EQ(back->GetAlignmentX(), SPRITE_ALIGNMENT_CENTRE);
    EXPECT_FLOAT_EQ(back->GetX(), 3.0f);
    EXPECT_FLOAT_EQ(front->GetY(), 1.0f);

    // A new value re-attaches the text, still after the icon.
    display->SetValue(6);
    EXPECT_EQ(&*std::prev(centre->GetChildren().end()), display->GetText());
}

TEST_F(ValueDisplayTest, AnEmptyFontTakesTheDefaultFontAndTwoFontsRaiseTheText)
{
    CValueDisplay fallback(5, nullptr, pointers.get(), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_LEFT,
                           VD::VALUE_DISPLAY_PLAIN, "", "", true);
    EXPECT_EQ(fallback.GetText()->GetFont(), fonts->GetFont("vudadure_24_black_stroke"));
    EXPECT_FLOAT_EQ(fallback.GetText()->GetY(), 0.0f);

    for (const char* name : {"vudadure_30_grey_stroke", "vudadure_30_yellow_grey_stroke"})
    {
        SCOPED_TRACE(name);
        CValueDisplay raised(5, AddFont(name), pointers.get(), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_LEFT,
                             VD::VALUE_DISPLAY_POINTS, "", "", true);
        EXPECT_FLOAT_EQ(raised.GetText()->GetY(), -5.0f);
    }
}

TEST_F(ValueDisplayTest, DeletingAnOwnersSubtreeFreesEveryNodeOnce)
{
    // Under the address sanitizer a node freed twice, or left behind, fails this test.
    CBasePositionableObject owner;
    owner.AddChild(Make(5, VD::VALUE_DISPLAY_POINTS).release());
    owner.DeleteChildren();
    EXPECT_TRUE(owner.GetChildren().empty());

    auto display = Make(5, VD::VALUE_DISPLAY_POINTS);
    display->AddChild(new CBasePositionableObject());
    display->DeleteChildren();
    EXPECT_EQ(ChildrenOf(*display).size(), 1u);
    display->SetValue(6);
    EXPECT_EQ(Shown(*display), "6");
}

// --- Layout ---

TEST_F(ValueDisplayTest, LaysOutIconAndTextAgainstTheAlignments)
{
    // Points: icon 20 wide, gap 4, so the text sits 24 from the icon. "12345" is 48 wide, and the
    // whole display 48 + 4 + 20 = 72.
    struct SCase
    {
        SPRITE_ALIGNMENT root;
        SPRITE_ALIGNMENT text;
        float centreX;
        SPRITE_ALIGNMENT textAlignX;
        float textX;
        float iconX;
    };
    const SPRITE_ALIGNMENT C = SPRITE_ALIGNMENT_CENTRE;
    const SPRITE_ALIGNMENT L = SPRITE_ALIGNMENT_LEFT;
    const SPRITE_ALIGNMENT R = SPRITE_ALIGNMENT_RIGHT;
    const SCase cases[] = {
        {C, L, -36, L, 24, 0},    {L, L, 0, L, 24, 0},    {R, L, -72, L, 24, 0},
        {C, R, -36, R, -24, -20}, {L, R, 0, R, -24, -20}, {R, R, 0, R, -24, -20},
        {C, C, -36, C, 0, 4},     {L, C, 0, C, 0, 4},     {R, C, 0, C, 0, 4},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE("root " + std::to_string(test.root) + ", text " + std::to_string(test.text));
        auto display = Make(12345, VD::VALUE_DISPLAY_POINTS, test.root, test.text);
        const CTextObject* text = display->GetText();
        EXPECT_FLOAT_EQ(text->GetW(), Run(5));
        EXPECT_FLOAT_EQ(text->GetParent()->GetX(), test.centreX);
        EXPECT_EQ(text->GetAlignmentX(), test.textAlignX);
        EXPECT_FLOAT_EQ(text->GetX(), test.textX);
        EXPECT_FLOAT_EQ(text->GetY(), 0.0f);
        EXPECT_FLOAT_EQ(display->GetIcon()->GetX(), test.iconX);

        // The foreground moves with the centre; the background stays.
        const auto layers = ChildrenOf(*ChildrenOf(*display)[0]);
        EXPECT_FLOAT_EQ(layers[0]->GetX(), 0.0f);
        EXPECT_FLOAT_EQ(layers[2]->GetX(), test.centreX);
    }
}

TEST_F(ValueDisplayTest, TextWithoutAnIconFollowsTheRootAlignment)
{
    for (SPRITE_ALIGNMENT root : {SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_RIGHT})
    {
        SCOPED_TRACE(root);
        auto display = Make(12345, VD::VALUE_DISPLAY_GROUPED, root, SPRITE_ALIGNMENT_LEFT);
        EXPECT_EQ(display->GetText()->GetAlignmentX(), root);
        EXPECT_FLOAT_EQ(display->GetText()->GetX(), 0.0f);
        EXPECT_FLOAT_EQ(display->GetText()->GetParent()->GetX(), 0.0f);
    }
}

TEST_F(ValueDisplayTest, RealignsWhenTheNumberOrTheRootAlignmentChanges)
{
    auto display = Make(5, VD::VALUE_DISPLAY_POINTS, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT);
    // 8 + 4 + 20 = 32.
    EXPECT_FLOAT_EQ(display->GetText()->GetParent()->GetX(), -16.0f);
    display->SetValue(12345);
    EXPECT_FLOAT_EQ(display->GetText()->GetParent()->GetX(), -36.0f);
    display->UpdateRootAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    EXPECT_FLOAT_EQ(display->GetText()->GetParent()->GetX(), -72.0f);
}

TEST_F(ValueDisplayTest, ScalesMoveTheTextWithTheIconAndRoundToWholePoints)
{
    auto display = Make(12345, VD::VALUE_DISPLAY_POINTS, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT);
    display->SetScale(2.0f);
    // Icon 40, text 96, gap 8: the text starts 48 in and the display is 144 wide.
    EXPECT_FLOAT_EQ(display->GetIcon()->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(display->GetText()->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(display->GetText()->GetX(), 48.0f);
    EXPECT_FLOAT_EQ(display->GetText()->GetParent()->GetX(), -72.0f);
    EXPECT_FLOAT_EQ(display->GetW(), 40.0f + 96.0f);
    EXPECT_FLOAT_EQ(display->GetH(), 32.0f);

    display->SetScale(1.0f);
    display->SetScaleIcon(0.5f);
    // Icon 10, gap 2, offset 12; text 48: 60 wide.
    EXPECT_FLOAT_EQ(display->GetText()->GetX(), 12.0f);
    EXPECT_FLOAT_EQ(display->GetText()->GetParent()->GetX(), -30.0f);

    display->SetScaleIcon(0.3f);
    // Offset 24 × 0.3 = 7.2 and gap 1.2 truncate to 7 and 1; 48 + 1 + 6 = 55, half 27.
    EXPECT_FLOAT_EQ(display->GetText()->GetX(), 7.0f);
    EXPECT_FLOAT_EQ(display->GetText()->GetParent()->GetX(), -27.0f);

    display->SetScaleIcon(1.0f);
    display->SetScaleText(0.5f);
    // Text 24: 24 + 4 + 20 = 48.
    EXPECT_FLOAT_EQ(display->GetText()->GetX(), 24.0f);
    EXPECT_FLOAT_EQ(display->GetText()->GetParent()->GetX(), -24.0f);
}

TEST_F(ValueDisplayTest, SizeIsIconPlusTextWithoutTheGap)
{
    auto display = Make(12345, VD::VALUE_DISPLAY_POINTS);
    EXPECT_FLOAT_EQ(display->GetW(), 20.0f + Run(5));
    EXPECT_FLOAT_EQ(display->GetH(), 16.0f);
    EXPECT_FLOAT_EQ(display->GetWH().x, display->GetW());

    auto chest = Make(3, VD::VALUE_DISPLAY_CHEST_LEVEL);
    EXPECT_FLOAT_EQ(chest->GetH(), 24.0f);

    auto bare = Make(12345, VD::VALUE_DISPLAY_PLAIN);
    EXPECT_FLOAT_EQ(bare->GetW(), Run(5));
    EXPECT_FLOAT_EQ(bare->GetH(), 10.0f);
}

// --- Look ---

TEST_F(ValueDisplayTest, AlphaReachesIconAndText)
{
    auto display = Make(12, VD::VALUE_DISPLAY_POINTS);
    display->SetAlpha(0.5f);
    EXPECT_EQ(display->GetIcon()->GetCornerColour(SPRITE_CORNER_ALL).A(), 127);
    EXPECT_EQ(display->GetText()->GetColourTop().A(), 127);
    EXPECT_EQ(display->GetText()->GetVertices()[0].colour.A(), 127);

    display->SetAlphaf(1.0f, SPRITE_CORNER_TOP_LEFT);
    EXPECT_EQ(display->GetIcon()->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A(), 255);
    EXPECT_EQ(display->GetIcon()->GetCornerColour(SPRITE_CORNER_TOP_RIGHT).A(), 127);
    EXPECT_EQ(display->GetText()->GetColourTop().A(), 255);
}

TEST_F(ValueDisplayTest, TextColourHoldsAcrossValuesExceptForTheMultipliersZero)
{
    auto display = Make(5, VD::VALUE_DISPLAY_POINTS);
    display->SetTextColour(CRGBA(1, 2, 3, 255));
    display->SetValue(6);
    EXPECT_EQ(display->GetText()->GetColourTop(), CRGBA(1, 2, 3, 255));

    auto multiplier = Make(5, VD::VALUE_DISPLAY_MULTIPLIER);
    multiplier->SetTextColour(CRGBA(1, 2, 3, 255));
    EXPECT_EQ(multiplier->GetText()->GetColourTop(), g_UIWhiteText);
}

// --- Counting ---

TEST_F(ValueDisplayTest, CountsUpAlongTheEasedCurveAndEndsOnTheTarget)
{
    auto display = Make(0, VD::VALUE_DISPLAY_PLAIN);
    display->SetTargetValue(100, true, 1.0f, 0.0f);
    EXPECT_EQ(Shown(*display), "0");

    // Quadratic ease in and out: 2t² up to the middle, then 1 - 2(1 - t)²; truncated.
    const char* const expected[] = {"12", "50", "87", "100", "100"};
    for (const char* value : expected)
    {
        Frame(*display, 0.25f);
        EXPECT_EQ(Shown(*display), value);
    }
    EXPECT_EQ(display->GetValue(), 100);
}

TEST_F(ValueDisplayTest, CountsDownAndPassesTheFormatting)
{
    auto display = Make(2000, VD::VALUE_DISPLAY_GROUPED, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_LEFT, "$");
    display->SetTargetValue(1000, true, 1.0f, 0.0f);
    Frame(*display, 0.5f);
    EXPECT_EQ(Shown(*display), "$1,500");
    Frame(*display, 0.5f);
    EXPECT_EQ(Shown(*display), "$1,000");
}

TEST_F(ValueDisplayTest, APausedCountWaitsForItsStart)
{
    auto display = Make(0, VD::VALUE_DISPLAY_PLAIN);
    display->SetTargetValue(100, false, 1.0f, 0.0f);
    for (int i = 0; i < 8; ++i)
        Frame(*display, 0.25f);
    EXPECT_EQ(Shown(*display), "0");

    display->StartTargetTransition(0.0f);
    Frame(*display, 0.25f);
    EXPECT_EQ(Shown(*display), "12");
}

TEST_F(ValueDisplayTest, ADelayedCountStartsAfterItsDelayOfFrames)
{
    struct SCase
    {
        const char* name;
        bool delayInTarget;
    };
    for (const SCase test : {SCase{"delay given with the target", true}, SCase{"delay given at the start", false}})
    {
        SCOPED_TRACE(test.name);
        auto display = Make(0, VD::VALUE_DISPLAY_PLAIN);
        display->SetTargetValue(100, false, 1.0f, test.delayInTarget ? 0.5f : 0.0f);
        if (!test.delayInTarget)
            display->StartTargetTransition(0.5f);

        Frame(*display, 0.25f);
        EXPECT_EQ(Shown(*display), "0");
        // The delay runs out here; counting starts with the next frame.
        Frame(*display, 0.25f);
        EXPECT_EQ(Shown(*display), "0");
        Frame(*display, 0.25f);
        EXPECT_EQ(Shown(*display), "12");
    }
}

TEST_F(ValueDisplayTest, LargeValuesCountInSinglePrecisionButEndExactly)
{
    auto display = Make(100000001, VD::VALUE_DISPLAY_PLAIN);
    display->SetTargetValue(100000101, true, 1.0f, 0.0f);
    Frame(*display, 0.5f);
    // Floats are 8 apart here: 100000001 and 100000101 become 100000000 and 100000104, and the
    // midpoint 100000052 rounds to 100000048.
    EXPECT_EQ(display->GetValue(), 100000048);
    Frame(*display, 0.5f);
    EXPECT_EQ(display->GetValue(), 100000101);
    EXPECT_EQ(Shown(*display), "100000101");
}

TEST_F(ValueDisplayTest, SettingTheValueEndsACount)
{
    auto display = Make(0, VD::VALUE_DISPLAY_PLAIN);
    display->SetTargetValue(100, true, 1.0f, 0.0f);
    Frame(*display, 0.25f);
    display->SetValue(7);
    Frame(*display, 0.25f);
    Frame(*display, 0.25f);
    EXPECT_EQ(Shown(*display), "7");
    EXPECT_EQ(display->GetTargetValue(), 7);
}

TEST_F(ValueDisplayTest, EachCountTakesANewTweenThatStaysInTheSharedTable)
{
    auto display = Make(0, VD::VALUE_DISPLAY_PLAIN);
    display->SetTargetValue(10, true, 1.0f, 0.0f);
    EXPECT_EQ(tweens.GetNumTransitions(), 1);
    for (int i = 0; i < 6; ++i)
        Frame(*display, 0.25f);
    display->SetTargetValue(20, true, 1.0f, 0.0f);
    EXPECT_EQ(tweens.GetNumTransitions(), 2);
    Frame(*display, 0.5f);
    EXPECT_EQ(Shown(*display), "15");
}

TEST_F(ValueDisplayTest, WithoutATweenTableACountShowsItsTargetAtOnce)
{
    IBasePointers base;
    base.m_pTextureManager = &textures;
    base.m_pLoc = loc.get();
    CGameSystemPointers noTweens(base);
    CValueDisplay display(0, font, &noTweens, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_LEFT, VD::VALUE_DISPLAY_PLAIN, "",
                          "", true);
    display.SetTargetValue(100, true, 1.0f, 0.0f);
    EXPECT_EQ(Shown(display), "0");
    Frame(display, 0.01f);
    EXPECT_EQ(Shown(display), "100");
}
