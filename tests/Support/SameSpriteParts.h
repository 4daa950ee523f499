#pragma once

// Whether two compound sprites have the same parts, field for field: for the copies of built parts
// that must be what building them again gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"

// Bit for bit: a copy must draw and move exactly as a part built anew.
inline bool SameBits(const void* a, const void* b, size_t bytes)
{
    return bytes == 0 || (a != nullptr && b != nullptr && std::memcmp(a, b, bytes) == 0);
}

// Everything a part is drawn or moved by, compared between two compounds, nested ones part by part.
inline void ExpectSameParts(const CCompoundSprite& expected, const CCompoundSprite& actual, const std::string& where)
{
    EXPECT_EQ(actual.GetDefinition(), expected.GetDefinition()) << where;
    EXPECT_EQ(actual.GetLocalMinXY(), expected.GetLocalMinXY()) << where;
    EXPECT_EQ(actual.GetLocalMaxXY(), expected.GetLocalMaxXY()) << where;
    EXPECT_EQ(actual.GetSize(), expected.GetSize()) << where;
    EXPECT_EQ(actual.GetHalfSize(), expected.GetHalfSize()) << where;
    EXPECT_EQ(actual.AreVerticesStale(), expected.AreVerticesStale()) << where;
    EXPECT_EQ(actual.GetAlignmentX(), expected.GetAlignmentX()) << where;
    EXPECT_EQ(actual.GetAlignmentY(), expected.GetAlignmentY()) << where;
    EXPECT_EQ(actual.GetCustomAlignmentOffset(), expected.GetCustomAlignmentOffset()) << where;
    EXPECT_EQ(actual.IsDirty(), expected.IsDirty()) << where;
    EXPECT_EQ(actual.GetAnimationSystem() != nullptr, expected.GetAnimationSystem() != nullptr) << where;
    ASSERT_EQ(actual.GetParts().size(), expected.GetParts().size()) << where;

    // The root holds the parts in their order, and nothing else.
    std::vector<const CBasePositionableObject*> rooted;
    for (const CBasePositionableObject& child : actual.GetRoot()->GetChildren())
        rooted.push_back(&child);
    EXPECT_EQ(rooted, std::vector<const CBasePositionableObject*>(actual.GetParts().begin(), actual.GetParts().end()))
        << where;

    for (size_t i = 0; i < expected.GetParts().size(); ++i)
    {
        const std::string part = where + " part " + std::to_string(i);
        CSprite& e = *expected.GetParts()[i];
        CSprite& a = *actual.GetParts()[i];
        EXPECT_NE(&a, &e) << part;
        EXPECT_EQ(a.GetParent(), actual.GetRoot()) << part;
        EXPECT_EQ(a.GetSpriteKind(), e.GetSpriteKind()) << part;
        EXPECT_EQ(a.GetXY(), e.GetXY()) << part;
        EXPECT_EQ(a.GetZ(), e.GetZ()) << part;
        EXPECT_EQ(a.GetAngle(), e.GetAngle()) << part;
        EXPECT_EQ(a.GetScale(), e.GetScale()) << part;
        EXPECT_EQ(a.GetSize(), e.GetSize()) << part;
        EXPECT_EQ(a.GetHalfSize(), e.GetHalfSize()) << part;
        EXPECT_EQ(a.GetAlignmentX(), e.GetAlignmentX()) << part;
        EXPECT_EQ(a.GetAlignmentY(), e.GetAlignmentY()) << part;
        EXPECT_EQ(a.GetCustomAlignmentOffset(), e.GetCustomAlignmentOffset()) << part;
        EXPECT_EQ(a.GetAlignmentOffset(), e.GetAlignmentOffset()) << part;
        EXPECT_TRUE(SameBits(a.GetTransform().m, e.GetTransform().m, sizeof(e.GetTransform().m))) << part;
        EXPECT_EQ(a.IsDirty(), e.IsDirty()) << part;
        EXPECT_EQ(a.GetDefaultDirtyState(), e.GetDefaultDirtyState()) << part;
        EXPECT_EQ(a.GetId(), e.GetId()) << part;
        EXPECT_EQ(a.GetBaseObjectType(), e.GetBaseObjectType()) << part;
        EXPECT_EQ(a.m_bVisible, e.m_bVisible) << part;
        EXPECT_EQ(a.IsStatic(), e.IsStatic()) << part;
        EXPECT_EQ(a.AreVerticesStale(), e.AreVerticesStale()) << part;
        EXPECT_EQ(a.GetTexture(), e.GetTexture()) << part;
        EXPECT_EQ(a.GetShader(), e.GetShader()) << part;
        EXPECT_EQ(a.GetSpriteInfoStruct(), e.GetSpriteInfoStruct()) << part;
        EXPECT_EQ(a.m_vColourMultiplier, e.m_vColourMultiplier) << part;
        EXPECT_EQ(a.GetSecondaryColourMultiplier(), e.GetSecondaryColourMultiplier()) << part;
        EXPECT_EQ(a.GetEffectiveColourMultiplier(), e.GetEffectiveColourMultiplier()) << part;
        ASSERT_EQ(a.GetVertexCount(), e.GetVertexCount()) << part;
        EXPECT_TRUE(SameBits(a.GetVertices(), e.GetVertices(), sizeof(STexturedVertex) * e.GetVertexCount())) << part;
        if (e.GetSpriteKind() == CSprite::kCompoundSprite && a.GetSpriteKind() == CSprite::kCompoundSprite)
            ExpectSameParts(static_cast<CCompoundSprite&>(e), static_cast<CCompoundSprite&>(a), part);
    }
}
