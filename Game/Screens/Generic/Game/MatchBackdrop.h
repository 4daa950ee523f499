#pragma once

#include <array>
#include <memory>

#include "Framework/NewFramework/Math/Types/RectStruct.h"

class CColouredQuad;
class CCompoundSprite;
class CEventManager;
class CTextureManager;

// What the match screen draws around both maps: the background behind them, the hatching over
// the opponent's half when the packet forbids it, and a red quad over each half that stays clear
// until a placement warns over it.
class CMatchBackdrop
{
public:
    static constexpr int kSideCount = 2;

    CMatchBackdrop();
    ~CMatchBackdrop();

    // The quads over both halves, the hatching over `hatchedSide`'s half when asked for, and the
    // background of the whole screen.
    void Build(const std::array<RectStruct, kSideCount>& playAreas, bool hatch, int hatchedSide,
               CTextureManager* textures, CEventManager* events);
    // The background; the games draw over it.
    void DrawBehind() const;
    // The hatching, held to its half's columns, then the quads.
    void DrawOver() const;

    // Null before the backdrop is built, and for a side other than 0 or 1.
    CColouredQuad* GetSideQuad(int side) const;
    CCompoundSprite* GetForbiddenAreaOverlay() const { return m_pForbiddenOverlay.get(); }
    CColouredQuad* GetBackground() const { return m_pBackground.get(); }

private:
    std::array<std::unique_ptr<CColouredQuad>, kSideCount> m_SideQuads;
    std::unique_ptr<CCompoundSprite> m_pForbiddenOverlay;
    // The hatching stays on side 1's half, whatever its layout's size.
    RectStruct m_HatchClip{};
    // The whole screen behind both maps.
    std::unique_ptr<CColouredQuad> m_pBackground;
};
