#pragma once

#include <memory>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CDebugLines;
class CFont;
class CTextObject;

// A developer's measuring aid: a grid over a rectangle with its width and height written along
// the edges, or a 10-point grid over the whole layout area. Its three children (the grid and
// the two labels) are made by the constructor and deleted with it.
class CRuler : public CBasePositionableObject
{
public:
    explicit CRuler(const std::shared_ptr<CFont>& font);
    ~CRuler() override;

    // Redraws the grid as an 11 × 11 lattice over w × h (both edges included) and labels it.
    void SetWH(CVec2 size) override;
    // Moves to the origin and draws lines every 10 points over the layout area, unlabelled.
    void SetupForFullScreen();

    CDebugLines* GetGrid() const { return m_pGrid; }
    CTextObject* GetWidthLabel() const { return m_pWidthLabel; }
    CTextObject* GetHeightLabel() const { return m_pHeightLabel; }

private:
    std::shared_ptr<CFont> m_pFont;
    CDebugLines* m_pGrid;        // child
    CTextObject* m_pWidthLabel;  // child
    CTextObject* m_pHeightLabel; // child
};
