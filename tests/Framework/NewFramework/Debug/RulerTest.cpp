// The measuring ruler: its grid and labels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Ruler.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Objects/DebugLines.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "tests/Framework/NewFramework/Graphics/Objects/NodeTestSupport.h"

namespace
{
struct SSegment
{
    CVec2 from;
    CVec2 to;
    bool operator==(const SSegment&) const = default;
};

std::vector<SSegment> Segments(const CDebugLines& grid)
{
    std::vector<SSegment> segments;
    const auto& points = grid.GetPoints();
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        segments.push_back({CVec2(points[i].x, points[i].y), CVec2(points[i + 1].x, points[i + 1].y)});
    return segments;
}

bool Contains(const std::vector<SSegment>& segments, const SSegment& wanted)
{
    for (const SSegment& s : segments)
    {
        if (s == wanted)
            return true;
    }
    return false;
}

class RulerTest : public ::testing::Test
{
protected:
    void TearDown() override { CGlobalVariables::DestroyInstance(); }

    std::shared_ptr<CFont> font = std::make_shared<CFont>("ruler", 1.0f, nullptr, false, CRGBA(), 0.0f);
    CRuler ruler{font};
};

TEST_F(RulerTest, BuildsAGridAndTwoEmptyLabelsAsChildren)
{
    const std::vector<const CBasePositionableObject*> children = ChildrenOf(ruler);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], ruler.GetGrid());
    EXPECT_EQ(children[1], ruler.GetWidthLabel());
    EXPECT_EQ(children[2], ruler.GetHeightLabel());

    EXPECT_EQ(ruler.GetGrid()->GetColour(), CRGBA(255, 0, 0, 64).rgba);
    EXPECT_EQ(ruler.GetGrid()->GetLineMode(), DEBUG_RENDER_LINES);
    EXPECT_EQ(ruler.GetWidthLabel()->GetText(), "");
    EXPECT_EQ(ruler.GetWidthLabel()->GetFont(), font);
}

TEST_F(RulerTest, SetWHDrawsAnElevenByElevenLatticeAndLabelsItsSides)
{
    ruler.SetWH(CVec2(100.0f, 50.0f));

    const std::vector<SSegment> segments = Segments(*ruler.GetGrid());
    EXPECT_EQ(segments.size(), 22u);
    EXPECT_EQ(ruler.GetGrid()->GetPoints().size(), 44u);
    EXPECT_TRUE(Contains(segments, {CVec2(0, 0), CVec2(100, 0)}));
    EXPECT_TRUE(Contains(segments, {CVec2(0, 50), CVec2(100, 50)}));
    EXPECT_TRUE(Contains(segments, {CVec2(0, 25), CVec2(100, 25)}));
    EXPECT_TRUE(Contains(segments, {CVec2(0, 0), CVec2(0, 50)}));
    EXPECT_TRUE(Contains(segments, {CVec2(100, 0), CVec2(100, 50)}));
    EXPECT_TRUE(Contains(segments, {CVec2(30, 0), CVec2(30, 50)}));

    const CTextObject& width = *ruler.GetWidthLabel();
    EXPECT_TRUE(width.m_bVisible);
    EXPECT_EQ(width.GetText(), "100");
    EXPECT_EQ(width.GetX(), 50.0f);
    EXPECT_EQ(width.GetAlignmentY(), SPRITE_ALIGNMENT_BOTTOM);

    const CTextObject& height = *ruler.GetHeightLabel();
    EXPECT_TRUE(height.m_bVisible);
    EXPECT_EQ(height.GetText(), "50");
    EXPECT_EQ(height.GetY(), 25.0f);
    EXPECT_EQ(height.GetAlignmentX(), SPRITE_ALIGNMENT_RIGHT);
}

TEST_F(RulerTest, LabelsSitOutsideNegativeSizes)
{
    struct SCase
    {
        CVec2 size;
        SPRITE_ALIGNMENT widthLabelY;
        SPRITE_ALIGNMENT heightLabelX;
        const char* widthText;
    };
    const SCase cases[] = {
        {CVec2(-40.0f, 30.0f), SPRITE_ALIGNMENT_BOTTOM, SPRITE_ALIGNMENT_LEFT, "-40"},
        {CVec2(40.0f, -30.0f), SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_RIGHT, "40"},
        {CVec2(0.0f, 0.0f), SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_LEFT, "0"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.widthText);
        ruler.SetWH(c.size);
        EXPECT_EQ(ruler.GetWidthLabel()->GetAlignmentY(), c.widthLabelY);
        EXPECT_EQ(ruler.GetHeightLabel()->GetAlignmentX(), c.heightLabelX);
        EXPECT_EQ(ruler.GetWidthLabel()->GetText(), c.widthText);
        EXPECT_EQ(Segments(*ruler.GetGrid()).size(), 22u) << "each call starts a new grid";
    }
}

TEST_F(RulerTest, FullScreenGridCoversTheLayoutWidthEveryTenPoints)
{
    CGlobalVariables& globals = *CGlobalVariables::Instance();
    globals.screenWidth = 512;
    globals.screenHeight = 384;
    globals.layoutAspectRatio = 16.0f / 9.0f;
    globals.fullWidth = 600;
    ruler.SetXY(CVec2(30.0f, 40.0f));
    ruler.SetWH(CVec2(100.0f, 50.0f));

    ruler.SetupForFullScreen();

    EXPECT_EQ(ruler.GetX(), 0.0f);
    EXPECT_EQ(ruler.GetY(), 0.0f);
    const std::vector<SSegment> segments = Segments(*ruler.GetGrid());
    std::vector<float> verticals, horizontals;
    for (const SSegment& s : segments)
    {
        if (s.from.x == s.to.x)
        {
            verticals.push_back(s.from.x);
            EXPECT_EQ(s.to.y, 384.0f);
        }
        else
        {
            horizontals.push_back(s.from.y);
            EXPECT_NEAR(s.to.x, 682.6667f, 0.001f);
        }
    }
    ASSERT_EQ(verticals.size(), 69u); // 0 to 680
    EXPECT_EQ(verticals.front(), 0.0f);
    EXPECT_EQ(verticals.back(), 680.0f);
    ASSERT_EQ(horizontals.size(), 39u); // 0 to 380
    EXPECT_EQ(horizontals.back(), 380.0f);
    EXPECT_FALSE(ruler.GetWidthLabel()->m_bVisible);
    EXPECT_FALSE(ruler.GetHeightLabel()->m_bVisible);
}

TEST_F(RulerTest, FullScreenGridTakesTheFullWidthWhenWider)
{
    CGlobalVariables& globals = *CGlobalVariables::Instance();
    globals.screenHeight = 90;
    globals.layoutAspectRatio = 16.0f / 9.0f; // 160
    globals.fullWidth = 205;

    ruler.SetupForFullScreen();

    size_t verticals = 0;
    for (const SSegment& s : Segments(*ruler.GetGrid()))
        verticals += s.from.x == s.to.x ? 1 : 0;
    EXPECT_EQ(verticals, 21u); // 0 to 200
}

TEST_F(RulerTest, FullScreenGridWithNoHeightHasOnlyVerticalLines)
{
    CGlobalVariables& globals = *CGlobalVariables::Instance();
    globals.screenHeight = 0;
    globals.fullWidth = 25;

    ruler.SetupForFullScreen();

    const std::vector<SSegment> segments = Segments(*ruler.GetGrid());
    ASSERT_EQ(segments.size(), 3u);
    for (const SSegment& s : segments)
        EXPECT_EQ(s.from.x, s.to.x);
}

TEST(RulerLifetimeTest, DeletingTheRulerDeletesItsChildren)
{
    // Under the address sanitizer a child left behind is a reported leak; here the parent
    // link shows the children went with it.
    CBasePositionableObject parent;
    auto* ruler = new CRuler(std::make_shared<CFont>("ruler", 1.0f, nullptr, false, CRGBA(), 0.0f));
    ruler->SetParent(&parent);
    delete ruler;
    EXPECT_TRUE(parent.GetChildren().empty());
}
} // namespace
