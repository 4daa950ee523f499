#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CTexture;
struct RectStruct;

// One cell of a texture as something that can be drawn. Cell rectangles are in texels of the
// image, x right and y down from its top-left corner; texture coordinates are x / texture width
// and y / texture height with no half-texel inset, so v grows downward. Record units are texels
// times the record's scale; vertex positions use the same axes, relative to the frame's centre.
struct SSpriteInfo
{
    SSpriteInfo() = default;
    // Copies the drawing data only: the copy has no next record, no name, anchor (0, 0) and no uses.
    SSpriteInfo(const SSpriteInfo& other);
    // Moves (and assignments) take everything, so a record returned by value keeps its anchor.
    SSpriteInfo(SSpriteInfo&& other) noexcept = default;
    SSpriteInfo& operator=(const SSpriteInfo& other) = default;
    SSpriteInfo& operator=(SSpriteInfo&& other) noexcept = default;
    ~SSpriteInfo() = default;

    SSpriteInfo* pNext = nullptr; // the record that replaces this one; lookups follow the chain
    CTexture* pTexture = nullptr; // not owned
    uint32_t nTexW = 0;           // the texture's size in record units
    uint32_t nTexH = 0;
    float fX = 0.0f; // the cell's top-left corner and size in record units (absolute values)
    float fY = 0.0f;
    float fCellW = 0.0f;
    float fCellH = 0.0f;
    float fW = 0.0f; // the frame size a drawn sprite takes: the anchor rectangle, else the cell
    float fH = 0.0f;
    float fUVW = 0.0f; // the frame size as a fraction of the texture
    float fUVH = 0.0f;
    CVec2 cornerUVs[4];   // top-left, bottom-left, top-right, bottom-right
    CVec2 triangleUVs[6]; // corners 0, 1, 2 and 2, 1, 3
    std::vector<CVec2> vertices;
    std::vector<CVec2> vertexUVs; // one per vertex
    std::string name;
    CVec2 anchor;      // the cell's offset inside its anchor rectangle
    int32_t nUses = 0; // the texture manager's texture lock
};

// Building records from cell rectangles and turning, flipping, moving and cutting their texture
// coordinates. The forms that take a record by value work on the caller's copy and return it.
namespace SpriteInformation
{
// A record for a cell; the anchor rectangle (anchor, anchorSize) centres the geometry, and a zero
// anchor size means the cell's own size. Texture sizes round up to powers of two unless the
// driver takes any size (CRenderSystem::m_bFlags).
SSpriteInfo GetSpriteInfo(float x, float y, float w, float h, unsigned int texW, unsigned int texH, CVec2 scale,
                          CVec2 anchor, CVec2 anchorSize);
// The same with separate scales for the texture and for the geometry (zero geometry scale: the
// texture scale). Texture coordinates stay x / texW and y / texH whatever the geometry scale is.
SSpriteInfo GetSpriteInfo(float x, float y, float w, float h, unsigned int texW, unsigned int texH, CVec2 textureScale,
                          CVec2 anchor, CVec2 anchorSize, CVec2 geometryScale);
// Rewrites sizes, coordinates and a fan of six vertices for an unscaled cell, in place.
void SetTexCoords(SSpriteInfo* record, float x, float y, float w, float h, unsigned int texW, unsigned int texH);
// Fills records[0..count) with the cells first, first + 1, ... of a grid read row by row. A grid
// without columns fills nothing.
void SetGridOfTexCoords(SSpriteInfo* records, unsigned int count, unsigned int first, unsigned int columns,
                        unsigned int x0, unsigned int y0, unsigned int w, unsigned int h, unsigned int stepX,
                        unsigned int stepY, unsigned int texSize);
// Quarter turns counter-clockwise of the texture coordinates; the vertices stay as they are.
void RotateTexCoordsCCW90(SSpriteInfo* record, unsigned int count);
// count modulo 4 turns (a negative count counts backwards).
SSpriteInfo GetRotatedSpriteInfoCCW90(SSpriteInfo record, int count);
// Mirrored left to right.
SSpriteInfo FlipAroundVerticalAxis(SSpriteInfo record);
SSpriteInfo GetFlippedSpriteInfo_AroundVerticalAxis(SSpriteInfo record);
// Mirrored top to bottom.
SSpriteInfo FlipAroundHorizontalAxis(SSpriteInfo record);
SSpriteInfo GetFlippedSpriteInfo_AroundHorizontalAxis(SSpriteInfo record);
// Adds the offset to every corner and triangle texture coordinate.
void MoveCoords(SSpriteInfo* record, CVec2 offset);
// Multiplies the corner and triangle texture coordinates and the two fractions.
void ScaleCoords(SSpriteInfo* record, float factor);
// A record for part of the sprite: the insets are fractions of the frame cut from the left,
// right, top and bottom (in that order of the rectangle's four values).
SSpriteInfo SubSpriteInfo(SSpriteInfo* record, RectStruct insets);
// How many registered records were rewritten in place (a sheet that defines a known frame again):
// what was built from a record before a rewrite may no longer match it. Any thread.
uint64_t GetRewriteCount();
void NoteRewrite();
} // namespace SpriteInformation
