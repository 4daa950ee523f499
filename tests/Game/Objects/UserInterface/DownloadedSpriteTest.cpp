// The sprite of a downloaded image: the resolution marker, the addresses it fetches, the texture
// it registers (under its own prefix, from the file's exact place) and its states.
#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/IO/FilePolicy.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Game/Objects/UserInterface/DownloadedSprite.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class DownloadedSpriteTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        BRFileClient::ResetForTests();
    }
    void TearDown() override
    {
        BRFileClient::ResetForTests();
        PopupFixture::TearDown();
    }
};

TEST_F(DownloadedSpriteTest, TheResolutionMarkerNamesLowOnlyOnALowDevice)
{
    const struct
    {
        int32_t scale;
        const char* word;
    } rows[] = {{DeviceScale_Low, "LOW"},
                {DeviceScale_High, "HIGH"},
                {DeviceScale_Tablet, "HIGH"},
                {DeviceScale_Ultra, "HIGH"}};
    for (const auto& row : rows)
    {
        CGlobalVariables::Instance()->deviceScale = row.scale;
        EXPECT_EQ(CDownloadedSprite::ResolveURL("https://img.test/{{RES}}/a_{{RES}}.png"),
                  std::string("https://img.test/") + row.word + "/a_" + row.word + ".png")
            << row.scale;
    }
    EXPECT_EQ(CDownloadedSprite::ResolveURL("https://img.test/a.png"), "https://img.test/a.png");
}

TEST_F(DownloadedSpriteTest, AnEmptyUrlFailsAtOnceNamingAnEmptyFile)
{
    CCaptureLog log;
    CDownloadedSprite sprite("", bag.get(), nullptr);
    EXPECT_EQ(sprite.m_iState, CDownloadedSprite::STATE_FAILED);
    EXPECT_TRUE(log.HasLineContaining("File download failed for  with error.\nReason: Failed to send http request "
                                      "for events panel image file"));
}

TEST_F(DownloadedSpriteTest, AnAddressThatIsNeitherHttpsNorThisMachineIsNotFetched)
{
    for (const char* url : {"http://img.test/a.png", "file:///etc/hosts", "ftp://img.test/a.png"})
    {
        CCaptureLog log;
        CDownloadedSprite sprite(url, bag.get(), nullptr);
        EXPECT_EQ(sprite.m_iState, CDownloadedSprite::STATE_FAILED) << url;
        EXPECT_TRUE(log.HasLineContaining("Not downloading image")) << url;
    }
}

TEST_F(DownloadedSpriteTest, ADownloadedFileBecomesATextureUnderThePrefixWithoutTouchingTheAssetSearch)
{
    const size_t assetPlaces = files->m_assetPolicy.GetPolicyItems().size();
    const struct
    {
        const char* file;
        const char* texture;
        eTextureType type;
    } rows[] = {{"banner.jpg", "Downloaded/banner", TEXTURE_TYPE_JPG},
                {"shared_sheet", "Downloaded/shared_sheet", TEXTURE_TYPE_PNG},
                {"icon.png", "Downloaded/icon", TEXTURE_TYPE_PNG}};
    for (const auto& row : rows)
    {
        CDownloadedSprite sprite("", bag.get(), nullptr);
        sprite.ImageDownloadCallback(true, "/cache/downloads", row.file, nullptr);
        EXPECT_EQ(sprite.m_sTextureName, row.texture);
        CTexture* texture = textures->GetTextureHandlePtr(row.texture);
        ASSERT_NE(texture, nullptr) << row.file;
        EXPECT_EQ(texture->m_eType, row.type) << row.file;
        EXPECT_EQ(sprite.m_iState, CDownloadedSprite::STATE_DOWNLOADED) << "not loaded yet";
    }
    // A downloaded name never shadows the game's own files.
    EXPECT_EQ(files->m_assetPolicy.GetPolicyItems().size(), assetPlaces);
}

TEST_F(DownloadedSpriteTest, TheSpriteShowsTheTextureOnTheFirstProcessAfterItHasLoaded)
{
    CDownloadedSprite sprite("", bag.get(), nullptr);
    sprite.ImageDownloadCallback(true, "/cache/downloads", "late.png", nullptr);
    SGameTime frame;
    sprite.Process(frame);
    EXPECT_EQ(sprite.m_iState, CDownloadedSprite::STATE_DOWNLOADED);
    CTexture* texture = textures->GetTextureHandlePtr("Downloaded/late");
    ASSERT_NE(texture, nullptr);
    texture->m_iWidth = 64;
    texture->m_iHeight = 32;
    sprite.Process(frame);
    EXPECT_EQ(sprite.m_iState, CDownloadedSprite::STATE_READY);

    // Already loaded when the download completes: ready in the callback itself.
    CDownloadedSprite again("", bag.get(), nullptr);
    again.ImageDownloadCallback(true, "/cache/downloads", "late.png", nullptr);
    EXPECT_EQ(again.m_iState, CDownloadedSprite::STATE_READY);
}

TEST_F(DownloadedSpriteTest, AFailureWithoutAnErrorSaysTheFileMayBeMissing)
{
    CDownloadedSprite sprite("", bag.get(), nullptr);
    CCaptureLog log;
    sprite.ImageDownloadCallback(false, "", "a.png", nullptr);
    EXPECT_EQ(sprite.m_iState, CDownloadedSprite::STATE_FAILED);
    EXPECT_TRUE(log.HasLineContaining("File download failed for a.png with no or invalid error"));
}
} // namespace
