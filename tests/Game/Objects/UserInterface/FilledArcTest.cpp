// A filled arc takes a colour, and the screen-wide alpha setter changes only its alpha byte.
#include <gtest/gtest.h>

#include "Game/Objects/UserInterface/FilledArc.h"
#include "Game/Objects/UserInterface/IconButton.h"

TEST(FilledArcTest, TheAlphaSetterWritesOnlyTheAlphaByteTruncated)
{
    const struct
    {
        float alpha;
        unsigned char byte;
    } rows[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {1.5f, 255}, {-1.0f, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.alpha);
        CBasePositionableObject parent;
        auto* arc = new CFilledArc(CVec2(), 10.0f, CRGBA(10, 20, 30, 40), 90.0f);
        arc->SetParent(&parent);
        SetAlphafSpecial_r(&parent, row.alpha);
        EXPECT_EQ(arc->GetColour().rgba, CRGBA(10, 20, 30, row.byte).rgba);
        parent.DeleteChildren();
    }
}

TEST(FilledArcTest, SetColourRecoloursRimAndCentreAndTheSweepStaysInACircle)
{
    CFilledArc arc(CVec2(), 5.0f, CRGBA(1, 2, 3, 4), 400.0f);
    EXPECT_FLOAT_EQ(arc.m_fSweep, 360.0f);
    arc.SetColour(CRGBA(9, 8, 7, 6));
    EXPECT_EQ(arc.m_uEdgeColour, CRGBA(9, 8, 7, 6).rgba);
    EXPECT_EQ(arc.m_uCentreColour, CRGBA(9, 8, 7, 6).rgba);
    arc.SetSweep(-10.0f);
    EXPECT_FLOAT_EQ(arc.m_fSweep, 0.0f);
}
