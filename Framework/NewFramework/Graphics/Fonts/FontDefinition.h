#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CTexture;

// One glyph of a font description. Metrics are texture pixels of the font's pages. A zero-filled
// record stands for a missing character wherever one is handed out by value.
struct SCharacterInfo
{
    uint32_t uId = 0; // the code point
    float fX = 0.0f;  // top-left corner of the glyph on the page
    float fY = 0.0f;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    float fXOffset = 0.0f; // the glyph's top-left corner relative to the pen position
    float fYOffset = 0.0f;
    float fXAdvance = 0.0f; // how far the pen moves after the glyph
    // Top-left, bottom-left, top-right, bottom-right (u, v) pairs on the page.
    std::array<CVec2, 4> textureCoords{};
    // Keyed by the code point of the character that comes before this one; added to the advance.
    std::map<uint32_t, float> kerning;
};

// An imported font description: its page textures and glyphs. Shared read-only once imported.
struct SFontDefinition
{
    std::vector<CTexture*> textures;               // one per page, in file order; not owned
    std::map<uint32_t, SCharacterInfo> characters; // by code point
    uint32_t uSize = 0;                            // the point size the font was rendered at
    float fLineHeight = 0.0f;                      // distance between baselines, texture pixels
    bool bDistanceField = false;                   // glyphs are signed distance fields
};
