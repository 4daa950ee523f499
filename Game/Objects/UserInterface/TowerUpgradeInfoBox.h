#pragma once

#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CCompoundSprite;
class CGameSystemPointers;
class CTextObject;
class CTransitions;
struct SGameTime;

// The panel that slides out beside an upgrade path of the tower menu with the next tier's short
// description. The slide runs on the shared transition table; the box keeps one transition for
// its whole life and gives it back when it goes.
class CTowerUpgradeInfoBox : public CBasePositionableObject
{
public:
    enum eState : int
    {
        STATE_HIDDEN = 0,
        STATE_SHOWING = 1,
        STATE_SHOWN = 2,
        STATE_HIDING = 3,
    };

    CTowerUpgradeInfoBox(CGameSystemPointers* pointers, CVec2 slideDirection);
    ~CTowerUpgradeInfoBox() override;

    // Sets and lays out the text; the same text again changes nothing.
    void SetDescriptionText(const std::string& text);
    void SetMargin(CVec2 margin);
    // Replaces the slide distance the text's layout gave.
    void OverrideOffset(float distance) { m_SlideDistance = distance; }
    void Show();
    void Hide();

    void Input(const SGameTime& /*time*/) {}
    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;

    int GetState() const { return m_State; }
    float GetSlideDistance() const { return m_SlideDistance; }
    const std::string& GetDescription() const { return m_Description; }
    CBasePositionableObject* GetPanel() const;
    CTextObject* GetText() const { return m_pText; }
    // How often the text was laid out, for the check that a repeated text is not.
    int GetLayoutCount() const { return m_LayoutCount; }

private:
    void LayOut();
    void StartSlide(float from, float to, int state);

    CGameSystemPointers* m_pGamePointers = nullptr;
    CTransitions* m_pTransitions = nullptr; // shared
    int m_State = STATE_HIDDEN;
    CVec2 m_Margin;
    std::string m_Description;
    CVec2 m_SlideDirection;
    float m_SlideDistance = 0.0f;
    int m_TransitionId = -1;
    // The panel is a child of the box and the text a child of the panel.
    CBasePositionableObject* m_pPanel = nullptr;
    CTextObject* m_pText = nullptr;
    int m_LayoutCount = 0;
};
