#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CTextureManager;

// A plain bar node with an optional background and fill part. Nothing creates the parts: the
// upgrade buttons only show, hide and fill it, so with no parts it shows nothing.
class CFillBar : public CBasePositionableObject
{
public:
    explicit CFillBar(CTextureManager* textures);
    // Deletes the children.
    ~CFillBar() override;

    // The fill part's scale becomes (fraction clamped to 0 ... 1, 1); nothing without a fill part.
    void SetFill(float fraction);
    // Processes the parts that exist.
    void Process(const SGameTime& time) override;

    // The parts, children of the bar when set; null by default.
    void SetParts(CBasePositionableObject* background, CBasePositionableObject* fill);
    CBasePositionableObject* GetBackground() const { return m_pBackground; }
    CBasePositionableObject* GetFill() const { return m_pFill; }

private:
    CTextureManager* m_pTextures;
    CBasePositionableObject* m_pBackground = nullptr; // child; may be absent
    CBasePositionableObject* m_pFill = nullptr;       // child; may be absent
};
