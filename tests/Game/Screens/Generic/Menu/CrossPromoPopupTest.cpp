// The cross-promotion popup over the shipped layouts: its two buttons in the screen's bottom
// corners, the "CrossPromoClick" reports and the link handed only to the browser when it is a
// web page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/PlatformSystem.h"
#include "Game/Screens/Generic/Menu/CrossPromoPopup.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class CCrossPromoTestLinks : public IPlatformSystem
{
public:
    void SetClipboardText(const std::string&) override {}
    bool HasClipboardText() override { return false; }
    std::string GetClipboardText() override { return {}; }
    void OpenURL(const std::string& url) override { opened.push_back(url); }
    void ShowMessageBox(const std::string&, const std::string&, const std::string&) override {}
    SPreferredLocale GetPreferredLocale() override { return {}; }
    std::vector<std::string> opened;
};

class CrossPromoPopupTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        CCore::SetPlatformSystem(&links);
        analytics = std::make_unique<CProfileAnalytics>();
        data.text = "Enjoying Kesh Vornix?\nIf you are, check out another awesome Brannock game!";
        data.textureName = "Downloaded/promo";
        data.targetURL = "https://store.test/app/30";
    }
    void TearDown() override
    {
        manager.reset();
        analytics.reset();
        CCore::SetPlatformSystem(nullptr);
        PopupFixture::TearDown();
    }
    CCrossPromoPopup* OpenShown()
    {
        auto* popup = Open<CCrossPromoPopup>("CrossPromoPopup", &data);
        for (int i = 0; i < 10 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
        return popup;
    }

    CCrossPromoTestLinks links;
    std::unique_ptr<CProfileAnalytics> analytics;
    SCrossPromoPopupData data;
};

TEST_F(CrossPromoPopupTest, BackReportsClickedZeroAndClosesWithoutOpeningTheLink)
{
    auto* popup = OpenShown();
    EXPECT_EQ(popup->GetName(), "CrossPromoPopUp");
    popup->HandleButton(popup->GetBackButton());
    const auto clicks = analytics->Named("CrossPromoClick");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].pairs.at("clicked"), "0");
    EXPECT_EQ(clicks[0].pairs.at("type"), "landscape");
    EXPECT_EQ(clicks[0].pairs.at("URL"), "https://store.test/app/30");
    EXPECT_TRUE(links.opened.empty());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(CrossPromoPopupTest, TheBackKeyClosesWithoutAReport)
{
    auto* popup = OpenShown();
    EXPECT_TRUE(popup->HandleBackButton());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_TRUE(analytics->Named("CrossPromoClick").empty());
}

TEST_F(CrossPromoPopupTest, GetItReportsClickedOneOpensTheLinkAndCloses)
{
    auto* popup = OpenShown();
    popup->HandleButton(popup->GetOpenButton());
    const auto clicks = analytics->Named("CrossPromoClick");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].pairs.at("clicked"), "1");
    EXPECT_EQ(clicks[0].pairs.at("URL"), "https://store.test/app/30");
    EXPECT_EQ(links.opened, (std::vector<std::string>{"https://store.test/app/30"}));
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(CrossPromoPopupTest, OnlyWebLinksReachTheBrowser)
{
    const struct
    {
        const char* url;
        bool opened;
    } rows[] = {{"http://store.test/a", true},
                {"HTTPS://store.test/a", true},
                {"file:///home/x", false},
                {"javascript:alert(1)", false},
                {"steam://run/1", false},
                {"", false},
                {"https://", false}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(CCrossPromoPopup::IsOpenableURL(row.url), row.opened) << row.url;
        links.opened.clear();
        data.targetURL = row.url;
        auto* popup = OpenShown();
        popup->HandleButton(popup->GetOpenButton());
        EXPECT_EQ(links.opened.size(), row.opened ? 1u : 0u) << row.url;
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING) << "closes either way";
        menu->Unload(popup);
    }
}

TEST_F(CrossPromoPopupTest, TheButtonsSitInTheScreensBottomCorners)
{
    auto* popup = OpenShown();
    const auto* back = dynamic_cast<CBasePositionableObject*>(popup->GetBackButton());
    const auto* open = dynamic_cast<CBasePositionableObject*>(popup->GetOpenButton());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(open, nullptr);
    // The design screen is 512 x 384: centres 35 above the bottom, outer edges 5 in.
    EXPECT_FLOAT_EQ(back->GetY(), 157.0f);
    EXPECT_FLOAT_EQ(open->GetY(), 157.0f);
    EXPECT_NEAR(back->GetX() - back->GetW() * back->GetScale().x * 0.5f, -251.0f, 1.0f);
    EXPECT_NEAR(open->GetX() + open->GetW() * open->GetScale().x * 0.5f, 251.0f, 1.0f);
}

TEST_F(CrossPromoPopupTest, TheTextWrapsWithinTheBackingAfterItsScaling)
{
    auto* popup = OpenShown();
    ASSERT_NE(popup->GetText(), nullptr);
    ASSERT_NE(popup->GetBacking(), nullptr);
    EXPECT_FLOAT_EQ(popup->GetText()->GetWrapWidth(), popup->GetBacking()->GetW() / 0.88f);
    EXPECT_FLOAT_EQ(popup->GetText()->GetScale().x, 0.88f);
    EXPECT_EQ(popup->GetText()->GetText(), data.text);
}
} // namespace
