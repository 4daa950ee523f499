// The decal preview: three example quibs wearing the decal, its sheet read on first use.
#include "Game/Objects/UserInterface/DecalDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ImageFiles.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
class DecalDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            CScopedEnv resources("KESH5_RESOURCES", root.Path().c_str());
            files = std::make_unique<OSXFileIO>();
        }
        Sheet("shop_decals", {"decal_example_blue", "decal_example_green", "decal_example_yellow"});
        Sheet("Decals/plain", {"plain_divu", "plain_small"});
        Sheet("Decals/tinted", {"tinted_divu_colour", "tinted_small_colour"});
        Sheet("Decals/blank", {"blank_small"});
        // Sheets that mix the two namings: the name first in byte order decides, whatever the table's order.
        Sheet("Decals/mixed", {"mixed_divu", "mixed_divu_colour", "a_colour"});
        Sheet("Decals/mixedplain", {"z_colour", "mixedplain_divu_colour", "mixedplain_divu"});
        loader = std::make_unique<CTextureLoader>(nullptr);
        textures = std::make_unique<CTextureManager>(loader.get(), files.get());
        ASSERT_TRUE(textures->LoadTextureXMLFile(Folder() + "shop_decals.xml", false));
    }
    void TearDown() override
    {
        for (CBasePositionableObject* node : built)
        {
            node->DeleteChildren();
            delete node;
        }
    }

    static std::string Folder()
    {
        return "Assets/Textures/" + CTexture::TextureSizeToString(CTextureManager::GetTextureSize()) + "/";
    }

    // A sheet description with 16 × 16 cells of the names given.
    void Sheet(const std::string& name, const std::vector<std::string>& cells) const
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SpriteInformation>\n"
                           "<FrameInformation name=\"" +
                           name + "\" type=\"png\" texw=\"64\" texh=\"64\">\n";
        int x = 0;
        for (const std::string& cell : cells)
        {
            text += "<Cell name=\"" + cell + "\" x=\"" + std::to_string(x) + "\" y=\"0\" w=\"16\" h=\"16\"/>\n";
            x += 16;
        }
        text += "</FrameInformation>\n</SpriteInformation>\n";
        root.WriteFile(Folder() + name + ".xml", text);
        // A sheet without its image has no cells.
        SPngImage image;
        image.width = 64;
        image.height = 64;
        image.rows.assign(static_cast<size_t>(64 * 64 * 4), 255);
        root.WriteFile(Folder() + name + ".png", EncodePng(image));
    }

    CBasePositionableObject* Build(const std::string& decal)
    {
        CBasePositionableObject* node = Decal::CreateDisplay(decal, nullptr, textures.get());
        if (node != nullptr)
            built.push_back(node);
        return node;
    }

    // The example quibs, in the order they were made, and the decal on each.
    static std::vector<CSprite*> Children(const CBasePositionableObject& node)
    {
        std::vector<CSprite*> sprites;
        for (const CBasePositionableObject& child : node.GetChildren())
            sprites.push_back(const_cast<CSprite*>(dynamic_cast<const CSprite*>(&child)));
        return sprites;
    }

    CTempDir root;
    std::unique_ptr<OSXFileIO> files;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
    std::vector<CBasePositionableObject*> built;
};
} // namespace

TEST_F(DecalDisplayTest, ThreeExamplesWearThePlainDecalAsBlackMarksInAContainerScaledThreeQuarters)
{
    EXPECT_FALSE(textures->GetTextureAvailable("Decals/plain"));
    CBasePositionableObject* container = Build("plain");
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(textures->GetTextureAvailable("Decals/plain")) << "the sheet is read on first use";
    EXPECT_EQ(container->GetScale(), CVec2(0.75f, 0.75f));

    const std::vector<CSprite*> examples = Children(*container);
    ASSERT_EQ(examples.size(), 3u);
    const struct
    {
        const char* example;
        CVec2 position;
        float scale;
    } expected[] = {{"decal_example_green", CVec2(-40.0f, 0.0f), 0.8f},
                    {"decal_example_yellow", CVec2(40.0f, 0.0f), 0.8f},
                    {"decal_example_blue", CVec2(0.0f, -5.0f), 1.0f}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(expected[i].example);
        ASSERT_NE(examples[i], nullptr);
        EXPECT_EQ(examples[i]->GetSpriteInfoStruct(), textures->GetSpriteInfoPtr("shop_decals", expected[i].example));
        EXPECT_EQ(examples[i]->GetXY(), expected[i].position);
        const std::vector<CSprite*> marks = Children(*examples[i]);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0]->GetSpriteInfoStruct(), textures->GetSpriteInfoPtr("Decals/plain", "plain_divu"));
        EXPECT_EQ(marks[0]->GetXY(), CVec2(0.0f, -2.0f));
        EXPECT_EQ(marks[0]->GetScale(), CVec2(expected[i].scale, expected[i].scale));
        EXPECT_TRUE(marks[0]->m_bVisible);
        EXPECT_EQ(marks[0]->GetCornerColour(SPRITE_CORNER_TOP_LEFT), CRGBA(0, 0, 0, 255));
    }

    // A second preview of the same decal finds the sheet already there.
    ASSERT_NE(Build("plain"), nullptr);
}

TEST_F(DecalDisplayTest, AColourDecalKeepsItsOwnColoursAndADecalWithoutItsCellBuildsNothing)
{
    CBasePositionableObject* container = Build("tinted");
    ASSERT_NE(container, nullptr);
    const std::vector<CSprite*> examples = Children(*container);
    ASSERT_EQ(examples.size(), 3u);
    const std::vector<CSprite*> marks = Children(*examples[2]);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->GetSpriteInfoStruct(), textures->GetSpriteInfoPtr("Decals/tinted", "tinted_divu_colour"));
    EXPECT_EQ(marks[0]->GetCornerColour(SPRITE_CORNER_TOP_LEFT), CRGBA(255, 255, 255, 255));

    CCaptureLog log;
    EXPECT_EQ(Build("blank"), nullptr);
    EXPECT_EQ(Build("missing"), nullptr);
    EXPECT_TRUE(log.HasLineContaining("Missing decal sprite info"));
}

TEST_F(DecalDisplayTest, ASheetMixingBothNamingsIsDecidedByItsFirstCellNameInByteOrder)
{
    const struct
    {
        const char* decal;
        const char* cell;
        CRGBA colour;
    } rows[] = {
        {"mixed", "mixed_divu_colour", CRGBA(255, 255, 255, 255)}, // "a_colour" comes first
        {"mixedplain", "mixedplain_divu", CRGBA(0, 0, 0, 255)},    // "mixedplain_divu" comes first
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.decal);
        CBasePositionableObject* container = Build(row.decal);
        ASSERT_NE(container, nullptr);
        const std::vector<CSprite*> marks = Children(*Children(*container)[0]);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0]->GetSpriteInfoStruct(),
                  textures->GetSpriteInfoPtr(std::string("Decals/") + row.decal, row.cell));
        EXPECT_EQ(marks[0]->GetCornerColour(SPRITE_CORNER_TOP_LEFT), row.colour);
    }
}
