// The selectable button's frames, and sprites and buttons framed by a whole texture.
#include <gtest/gtest.h>

#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Objects/UserInterface/SelectableButton.h"
#include "Game/Objects/UserInterface/SpriteButtonFromTexture.h"
#include "Game/Objects/UserInterface/SpriteFromTexture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class SelectableButtonTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    CInput input;
    SSpriteInfo normal;
    SSpriteInfo pressed;
    SSpriteInfo disabled;
    SSpriteInfo selected;
    SSpriteInfo other;
};

class TextureSpriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loader = std::make_unique<CTextureLoader>(nullptr);
        textures = std::make_unique<CTextureManager>(loader.get(), nullptr);
        // Registered with no size yet: its pixels are still on their way.
        texture = textures->AddTexture("banner", 0u, 0u);
        ASSERT_NE(texture, nullptr);
        texture->m_eSize = TEXTURE_SIZE_TABLET;
    }
    void TearDown() override
    {
        textures.reset();
        loader.reset();
        CLogging::DestroySingleton();
    }

    void FinishLoading()
    {
        texture->m_iWidth = 200;
        texture->m_iHeight = 100;
        texture->m_eLoadState = LOAD_STATE_LOADED;
    }

    CInput input;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
    CTexture* texture = nullptr;
};
} // namespace

TEST_F(SelectableButtonTest, SelectingShowsTheSelectedFrameAndDeselectingTheNormalOrDisabledOne)
{
    CSelectableButton button(&input, "b", CVec2(), &normal, &pressed, &disabled, &selected, "", false);
    EXPECT_FALSE(button.IsSelected());
    EXPECT_EQ(button.GetSpriteInfoStruct(), &normal);

    button.SetSelected(true, false);
    EXPECT_TRUE(button.IsSelected());
    EXPECT_EQ(button.GetSpriteInfoStruct(), &normal) << "the frame stays without updateFrame";
    button.SetSelected(true, true);
    EXPECT_EQ(button.GetSpriteInfoStruct(), &selected);

    button.SetDisabled(true, false);
    button.SetSelected(false, true);
    EXPECT_EQ(button.GetSpriteInfoStruct(), &disabled);
    button.SetDisabled(false, false);
    button.SetSelected(false, true);
    EXPECT_EQ(button.GetSpriteInfoStruct(), &normal);

    // Pressing and releasing use the plain looks: a selected button shows normal after release.
    button.SetSelected(true, true);
    button.SetPressed();
    EXPECT_EQ(button.GetSpriteInfoStruct(), &pressed);
    button.SetReleased();
    EXPECT_EQ(button.GetSpriteInfoStruct(), &normal);
    EXPECT_TRUE(button.IsSelected());
}

TEST_F(SelectableButtonTest, ANewSelectedFrameShowsAtOnceOnlyWhenTheOldOneWasShowing)
{
    CSelectableButton fallback(&input, "f", CVec2(), &normal, nullptr, nullptr, nullptr, "", false);
    EXPECT_EQ(fallback.GetSelectedSpriteInfo(), &normal);

    CSelectableButton button(&input, "b", CVec2(), &normal, &pressed, nullptr, &selected, "", false);
    button.SetSelectedSpriteInfo(&other);
    EXPECT_EQ(button.GetSpriteInfoStruct(), &normal);
    EXPECT_EQ(button.GetSelectedSpriteInfo(), &other);
    button.SetSelected(true, true);
    EXPECT_EQ(button.GetSpriteInfoStruct(), &other);
    button.SetSelectedSpriteInfo(&selected);
    EXPECT_EQ(button.GetSpriteInfoStruct(), &selected);
}

TEST_F(TextureSpriteTest, ASpriteWaitsForItsTextureThenTakesItsWholeSizeAtTheClassScale)
{
    CSpriteFromTexture sprite(CVec2(5.0f, 6.0f), "banner", textures.get());
    EXPECT_FALSE(sprite.IsReady());
    SGameTime time;
    time.fDeltaTime = 0.016f;
    sprite.Process(time);
    EXPECT_FALSE(sprite.IsReady()) << "still loading";

    FinishLoading();
    sprite.Process(time);
    ASSERT_TRUE(sprite.IsReady());
    const SSpriteInfo* frame = sprite.GetSpriteInfoStruct();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pTexture, texture);
    // Tablet pixels at half scale.
    EXPECT_FLOAT_EQ(sprite.GetW(), 100.0f);
    EXPECT_FLOAT_EQ(sprite.GetH(), 50.0f);
}

TEST_F(TextureSpriteTest, AButtonOverALoadedTextureIsReadyAtOnceAndAnUnknownNameNever)
{
    FinishLoading();
    CSpriteButtonFromTexture button(&input, "picture", CVec2(), "banner", textures.get(), true);
    EXPECT_TRUE(button.IsReady());
    EXPECT_FLOAT_EQ(button.GetW(), 100.0f);

    CCaptureLog log;
    CSpriteFromTexture missing(CVec2(), "nowhere", textures.get());
    SGameTime time;
    missing.Process(time);
    EXPECT_FALSE(missing.IsReady());
    EXPECT_EQ(missing.GetSpriteInfoStruct()->pTexture, nullptr);
}
