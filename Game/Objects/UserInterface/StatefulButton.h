#pragma once

#include <map>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"

// A sprite button with four looks (normal, pressed, selected, selected and pressed), a scale per
// look and child nodes shown in one look only. The state mask has bit 1 for pressed and bit 2
// for selected.
class CStatefulButton : public CSpriteButton
{
public:
    static constexpr unsigned kPressedBit = 1;
    static constexpr unsigned kSelectedBit = 2;
    // Stands for "the fallback" in SetStateScales.
    static constexpr float kFallbackScale = -100.0f;

    CStatefulButton(CInput* input, const std::string& name, const CVec2& position, const SSpriteInfo* normal,
                    const SSpriteInfo* pressed, const SSpriteInfo* selected, const SSpriteInfo* selectedPressed);
    ~CStatefulButton() override;

    // A null pressed or selected frame is the normal one; a null selected-pressed one the pressed.
    void SetStateSprites(const SSpriteInfo* normal, const SSpriteInfo* pressed, const SSpriteInfo* selected,
                         const SSpriteInfo* selectedPressed);
    void SetStateScales(float normal, float pressed, float selected, float selectedPressed);
    // The node shown only in the mask's look, made on the first request.
    CBasePositionableObject* GetStateRoot(unsigned mask);
    void SetIsSelected(bool selected);
    void SetPressed() override;
    void SetReleased() override;
    // Shows the look of the current state.
    void UpdateForState();

    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;
    void _DeleteChildrenInternal() override;

    bool IsSelected() const { return m_bSelected; }
    bool IsPressed() const { return m_bPressed; }
    unsigned GetStateMask() const { return m_uStateMask; }
    CBasePositionableObject* GetScaleNode() const { return m_pScaleNode; }
    CBasePositionableObject* GetContentNode() const { return m_pContentNode; }

private:
    // Frees the state roots that are not in the tree (the attached one goes with the tree).
    void DeleteDetachedStateRoots();

    const SSpriteInfo* m_pNormal = nullptr;
    const SSpriteInfo* m_pPressed = nullptr;
    const SSpriteInfo* m_pSelected = nullptr;
    const SSpriteInfo* m_pSelectedPressed = nullptr;
    float m_scales[2][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}};       // [selected][pressed]
    std::map<unsigned, CBasePositionableObject*> m_stateRoots; // owned; the current one hangs in the tree
    CBasePositionableObject* m_pContentNode = nullptr;
    CBasePositionableObject* m_pScaleNode = nullptr;
    bool m_bPressed = false;
    bool m_bSelected = false;
    unsigned m_uStateMask = 0;
    float m_fHeldTime = 0.0f;
    float m_fHoldThreshold = 0.0f; // 0 leaves the hold timer off
    bool m_bLongPress = false;
};
