// Sprite buttons: the hover look, the sprite-change button's frames and click sound, and the audio
// toggle's mute mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/AudioToggleButton.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonSoundPlayer.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"

namespace
{
class CFakeSounds : public IButtonSoundPlayer
{
public:
    int GetSFXID(const std::string& name) override { return name == "TAP" ? 7 : -1; }
    void Play(int id) override { played.push_back(id); }
    std::vector<int> played;
};

// Three 32 × 16 frames; buttons sit at (100, 100), so inside is x 84 to 116, y 92 to 108.
class SpriteChangeButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources.WriteSheet("Low", "ui", 128, 32,
                             R"(<Cell name="normal" x="0" y="0" w="32" h="16"/>)"
                             R"(<Cell name="pressed" x="32" y="0" w="32" h="16"/>)"
                             R"(<Cell name="disabled" x="64" y="0" w="32" h="16"/>)");
        ASSERT_TRUE(textures.LoadTextureXMLFile(resources.WriteSheetList({"ui"}), false));
        normal = const_cast<SSpriteInfo*>(textures.GetSpriteInfoPtr("ui", "normal"));
        pressed = const_cast<SSpriteInfo*>(textures.GetSpriteInfoPtr("ui", "pressed"));
        disabled = const_cast<SSpriteInfo*>(textures.GetSpriteInfoPtr("ui", "disabled"));
        ASSERT_NE(normal, nullptr);
        ASSERT_NE(pressed, nullptr);
        ASSERT_NE(disabled, nullptr);
        CSpriteChangeButton::SetSoundPlayer(&sounds);
    }
    void TearDown() override { CSpriteChangeButton::SetSoundPlayer(nullptr); }

    void Hover(float x, float y) { input.SetContinuedTouch(0, x, y, &mouse, POINTER_MOUSE, 1.0f); }

    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    SSpriteInfo* normal = nullptr;
    SSpriteInfo* pressed = nullptr;
    SSpriteInfo* disabled = nullptr;
    CFakeSounds sounds;
    CInput input;
    SGameTime time;
    int mouse = 0;
};

TEST_F(SpriteChangeButtonTest, HoverGrowsTheSpriteUntilThePointerLeaves)
{
    CSpriteButton button(&input, "b", CVec2(100.0f, 100.0f), normal, true);
    Hover(100.0f, 100.0f);
    button.Input(time);
    EXPECT_TRUE(button.IsHovered());
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.05f);
    button.Input(time);
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.05f) << "applied once";
    Hover(300.0f, 100.0f);
    button.Input(time);
    EXPECT_FALSE(button.IsHovered());
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(button.GetHitScale().x, 1.0f);
}

TEST_F(SpriteChangeButtonTest, PressShowsThePressedFrameAndClickPlaysTheSound)
{
    CSpriteChangeButton button(&input, "b", CVec2(100.0f, 100.0f), normal, pressed, disabled, "TAP", true);
    CVec2 p(100.0f, 100.0f);
    button.FirstTouch(0, p);
    button.Input(time);
    EXPECT_EQ(button.GetSpriteInfoStruct(), pressed);
    EXPECT_FLOAT_EQ(button.GetScale().x, 0.9f);
    button.TouchReleased(0, p);
    SButtonListener listener; // no delegate: the click look still runs
    button.RegisterListener(listener);
    button.Input(time);
    EXPECT_EQ(button.GetSpriteInfoStruct(), normal);
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f);
    EXPECT_EQ(sounds.played, std::vector<int>{7});
}

TEST_F(SpriteChangeButtonTest, DisabledWhilePressedReleasesThenShowsTheDisabledFrame)
{
    CSpriteChangeButton button(&input, "b", CVec2(100.0f, 100.0f), normal, pressed, disabled, "TAP", true);
    CVec2 p(100.0f, 100.0f);
    button.FirstTouch(0, p);
    button.Input(time);
    button.SetDisabled(true);
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f);
    EXPECT_EQ(button.GetSpriteInfoStruct(), disabled);
    button.SetDisabled(false);
    EXPECT_EQ(button.GetSpriteInfoStruct(), normal);
}

TEST_F(SpriteChangeButtonTest, OneFrameButtonNeverChangesItsFrame)
{
    CSpriteChangeButton button(&input, "b", CVec2(100.0f, 100.0f), normal, "TAP", false);
    CVec2 p(100.0f, 100.0f);
    button.FirstTouch(0, p);
    button.Input(time);
    EXPECT_EQ(button.GetSpriteInfoStruct(), normal);
    button.SetDisabled(true);
    EXPECT_EQ(button.GetSpriteInfoStruct(), normal);
}

TEST_F(SpriteChangeButtonTest, UnknownSoundOrNoPlayerPlaysNothing)
{
    CSpriteChangeButton unknown(&input, "b", CVec2(0.0f, 0.0f), normal, "NOPE", false);
    unknown.SetClicked();
    CSpriteChangeButton::SetSoundPlayer(nullptr);
    CSpriteChangeButton unset(&input, "c", CVec2(0.0f, 0.0f), normal, "TAP", false);
    unset.SetClicked();
    EXPECT_EQ(unset.GetClickSoundId(), -1);
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(SpriteChangeButtonTest, AudioToggleShowsTheMuteMarkOnlyWhileAudioIsOff)
{
    CAudioToggleButton button(&input, "audio", normal, pressed, disabled);
    EXPECT_FALSE(button.GetAudioEnabled()) << "the mark starts visible";
    button.SetAudioEnabled(true);
    EXPECT_TRUE(button.GetAudioEnabled());
    button.SetAudioEnabled(false);
    EXPECT_FALSE(button.GetAudioEnabled());

    // Icon at the button's centre, the mute mark two points to its left, both under the sprite.
    std::vector<CVec2> childPositions;
    for (const CBasePositionableObject& child : button.GetChildren())
        childPositions.push_back(child.GetXY());
    ASSERT_EQ(childPositions.size(), 2u);
    EXPECT_EQ(childPositions[0], CVec2(0.0f, 0.0f));
    EXPECT_EQ(childPositions[1], CVec2(-2.0f, 0.0f));

    // No press scaling: a press leaves the sprite at its size.
    CVec2 centre(0.0f, 0.0f);
    button.FirstTouch(0, centre);
    button.Input(time);
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f);
}

TEST_F(SpriteChangeButtonTest, AudioToggleChildrenAreFreedOnceWhetherTheTreeOrTheButtonGoesFirst)
{
    // Under the address sanitizer a second delete or a leak fails the test.
    auto* viaTree = new CAudioToggleButton(&input, "a", normal, pressed, disabled);
    viaTree->DeleteChildren();
    EXPECT_TRUE(viaTree->GetChildren().empty());
    EXPECT_FALSE(viaTree->GetAudioEnabled()) << "without its mark the toggle reads as off";
    viaTree->SetAudioEnabled(true);
    delete viaTree;

    auto* direct = new CAudioToggleButton(&input, "b", normal, pressed, disabled);
    delete direct;
}
} // namespace
