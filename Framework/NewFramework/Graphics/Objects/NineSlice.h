#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CSprite;
class CScissorObject;
struct SSpriteInfo;

enum eNineSlicePos : int32_t
{
    NINE_SLICE_LEFT = 0,
    NINE_SLICE_RIGHT = 1,
    NINE_SLICE_TOP = 2,
    NINE_SLICE_BOTTOM = 3,
    NINE_SLICE_TOP_LEFT = 4,
    NINE_SLICE_TOP_RIGHT = 5,
    NINE_SLICE_BOTTOM_LEFT = 6,
    NINE_SLICE_BOTTOM_RIGHT = 7,
    NINE_SLICE_FILL = 8
};

// A resizable panel: one corner frame mirrored into all four corners, edge frames stretched
// along the sides and an optional fill tiled (or stretched) and clipped inside. The pieces hang
// under an inner root that carries the panel's alignment offset.
class CNineSlice : public CBasePositionableObject
{
public:
    CNineSlice(const SSpriteInfo* corner, const SSpriteInfo* horizontalEdge, const SSpriteInfo* verticalEdge,
               const SSpriteInfo* fill, bool fillStretch);
    // Deletes the pieces unless the owner already did through DeleteChildren.
    ~CNineSlice() override;

    void Setup(const SSpriteInfo* corner, const SSpriteInfo* horizontalEdge, const SSpriteInfo* verticalEdge,
               const SSpriteInfo* fill, bool fillStretch);

    void Draw(bool drawChildren) override;
    void SetWH(CVec2 size) override;
    void SetW(float w) override;
    void SetH(float h) override;
    void SetAlignmentXY(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY) override;
    CVec2 GetWH() const override;
    float GetW() const override;
    float GetH() const override;

    void SetNineSliceSprite(eNineSlicePos position, const SSpriteInfo* frame, const CVec2& scale,
                            SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY);
    void SetFillInsets(const CVec2& topLeft, const CVec2& bottomRight);
    void SetFillStretch(bool stretch);
    void SetShader(size_t shaderId);
    void SetAlphaf(float alpha);
    void SetAlphaf(eNineSlicePos position, float alpha);

    CBasePositionableObject* GetRoot() const { return m_pRoot; }
    CScissorObject* GetFillClip() const { return m_pFillClip; }
    const std::vector<CSprite*>& GetFillTiles() const { return m_fillTiles; }
    CSprite* GetPiece(eNineSlicePos position) const;

    void _DeleteChildrenInternal() override;

private:
    void UpdateFill();
    void UpdateRootPos();

    CBasePositionableObject* m_pRoot = nullptr;
    const SSpriteInfo* m_pFill = nullptr; // not owned
    CSprite* m_pTopLeft = nullptr;
    CSprite* m_pTopRight = nullptr;
    CSprite* m_pBottomLeft = nullptr;
    CSprite* m_pBottomRight = nullptr;
    CSprite* m_pTop = nullptr;
    CSprite* m_pBottom = nullptr;
    CSprite* m_pLeft = nullptr;
    CSprite* m_pRight = nullptr;
    std::map<eNineSlicePos, CSprite*> m_pieces;
    std::vector<CSprite*> m_fillTiles;
    CScissorObject* m_pFillClip = nullptr;
    CVec2 m_vFillInsetTopLeft;
    CVec2 m_vFillInsetBottomRight;
    bool m_bFillStretch = false;
    bool m_bFillStale = true;
    bool m_bRootPosStale = true;
    size_t m_uShaderId;
};
