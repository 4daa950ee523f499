#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Screens/QuibsBaseScreen.h"

class CBasePositionableObject;
class CColouredQuad;

// Where a popup is in its slide: the alert and confirmation take input only when shown.
enum eScreenSubState : int32_t
{
    SUBSTATE_IDLE = 0,
    SUBSTATE_SHOWING = 1,
    SUBSTATE_SHOWN = 2,
    SUBSTATE_HIDING = 3
};

// The base of the game's modal popups: a root node carrying the content slides up from below
// the screen to its centre over a black backdrop that fades in, and back out when the popup
// closes, after which the popup unloads itself. Derived popups build their content under the
// root in Init (after calling this Init) and call ChangeState(SUBSTATE_HIDING) to close.
class CPopupScreenBase : public CQuibsBaseScreen
{
public:
    CPopupScreenBase(const std::string& name, CGameSystemPointers* pointers);
    ~CPopupScreenBase() override;

    void _PreloadAssets() override;
    // Builds the root below the screen, the transition and the clear backdrop.
    void Init(IScreenData* data) override;
    void Uninit() override;
    // Starts sliding in.
    void Show() override;
    // Advances the slide; does not process the root's children (derived popups do).
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& /*time*/) override {}
    void Draw() override;
    virtual void ChangeState(eScreenSubState state);

    eScreenSubState GetSubState() const { return m_eSubState; }
    // 1 fully out (below the screen, backdrop clear), 0 fully in.
    float GetTransitionValue() const { return m_fTransitionValue; }
    float GetBackdropAlpha() const { return m_fBackdropAlpha; }
    CBasePositionableObject* GetRoot() const { return m_pRoot.get(); }
    CColouredQuad* GetBackdrop() const { return m_pBackdrop.get(); }
    bool DrawsBackdrop() const { return m_bDrawBackdrop; }

protected:
    // The font of the name, or null when there is no font manager or no such font.
    std::shared_ptr<class CFont> FindFont(const std::string& name) const;

    std::unique_ptr<CBasePositionableObject> m_pRoot;
    std::unique_ptr<CColouredQuad> m_pBackdrop;
    eScreenSubState m_eSubState = SUBSTATE_IDLE;
    float m_fElapsed = 0.0f;
    // The backdrop's alpha (of 255) when fully shown; derived popups set it before Init ends.
    float m_fBackdropAlpha = 100.0f;
    float m_fTransitionValue = 1.0f;
    bool m_bDrawBackdrop = true;
    int m_iTransitionId = -1;

private:
    // Frees the root's subtree and the root.
    void DeleteContent();
};
