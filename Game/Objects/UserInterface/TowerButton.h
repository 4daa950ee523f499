#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"

class CBaseButton;
class CCompoundSpriteButton;
class CInput;
class CSprite;
class CTextureManager;
struct SButtonListener;
struct STowerInfo;

// The square tower tile of the lobby's tower lists and of the player card: a tower's icon over a
// box that pops in when the tower changes, with dimmed, restricted, locked and greyed looks.
// Presses go to the listeners its owner registers on the inner button.
class CTowerButton : public CBasePositionableObject, public IButtonDelegate
{
public:
    static constexpr float kPopSeconds = 0.15f;

    CTowerButton(CInput* input, const std::string& name, CTextureManager* textures, const std::string& background,
                 const std::string& iconName, bool locked, bool withDeselectMark, bool pressEffect);
    ~CTowerButton() override;

    // --- Owners ---
    void RegisterListener(const SButtonListener& listener);
    // Shows the tower of the definition (none without one) and pops its icon in.
    void Change(const unsigned long long& type, STowerInfo* info, bool showDeselectMark);
    void Lock();
    void Unlock();
    void DimIcon();
    void UndimIcon();
    bool IsDimmed() const;
    void SetDisabled(bool disabled);
    void CrossOut();
    void UnCrossOut();
    bool IsCrossedOut() const;
    bool IsCrossVisible() const;
    void SetIconScale(float scale);

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Queries ---
    CBaseButton* GetInnerButton() const { return m_pInnerButton; }
    CSprite* GetInnerSprite() const { return m_pInnerSprite; }
    CSprite* GetIcon() const { return m_pIcon; }
    CSprite* GetDeselectMark() const { return m_pDeselectMark; }
    CSprite* GetRestrictedCover() const { return m_pRestrictedCover; }
    bool IsLocked() const { return m_bLocked; }
    float GetPopTimer() const { return m_PopTimer; }
    float GetTargetAlpha() const { return m_TargetAlpha; }
    bool IsDisabledFlag() const { return m_bDisabled; }

    uint64_t m_TowerType = 0;
    STowerInfo* m_pTowerInfo = nullptr; // borrowed
    bool m_bDesaturated = false;

private:
    // The icon shows the default cell, at rest.
    void ShowDefaultIcon();

    CBaseButton* m_pInnerButton = nullptr;            // child node, as its sprite below
    CSprite* m_pInnerSprite = nullptr;                // the same object as the inner button
    CCompoundSpriteButton* m_pLayoutButton = nullptr; // the inner button when built from a layout
    std::string m_IconName;
    CBasePositionableObject* m_pIconHolder = nullptr; // child
    CSprite* m_pIcon = nullptr;                       // child of the holder
    CTextureManager* m_pTextures = nullptr;           // borrowed
    CSprite* m_pDeselectMark = nullptr;               // child, or null
    CSprite* m_pRestrictedCover = nullptr;            // child of the icon
    bool m_bLocked = false;
    float m_PopTimer = -1.0f;
    float m_TargetAlpha = 1.0f;
    bool m_bDisabled = false;
    float m_IconScale = 1.0f;

    friend class CTowerButtonScrollerItem;
};

// Every node of type T in the subtree, the node itself first, then its children depth first.
template <class T> void FindObjects(CBasePositionableObject* node, std::vector<T*>& out)
{
    if (node == nullptr)
        return;
    if (auto* match = dynamic_cast<T*>(node))
        out.push_back(match);
    for (const CBasePositionableObject& child : node->GetChildren())
        FindObjects<T>(const_cast<CBasePositionableObject*>(&child), out);
}

// A scroller item of tower tiles: fades and disables them near the scroller's edges and clips
// their drawing to the scroller.
class CTowerButtonScrollerItem : public CBaseScrollerItem
{
public:
    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;
    // The fade of an item at world x p in a scroller centred at c with the scaled half width h:
    // 1 well inside, 0 from 15 points past 5 inside an edge.
    static float EdgeFactor(float p, float c, float h);
};
