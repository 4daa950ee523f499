#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"

class CColouredButton;
class CFont;
class CGameSystemPointers;
class CPoppingObject;
class CSprite;
class CTextObject;
class CTextureManager;

// A labelled check box: a label, a box whose tick pops in and out, and an invisible button over
// the box (reaching 20 points past it) that toggles the value. The key names the box to its
// screen. Its nodes are its own children.
class CCheckBoxWidget : public CBasePositionableObject, public IButtonDelegate
{
public:
    // A new widget for the caller's tree.
    static CCheckBoxWidget* Build(const std::string& label, const std::string& key, bool checked,
                                  const std::shared_ptr<CFont>& font, CTextureManager& textures,
                                  CGameSystemPointers& pointers);
    ~CCheckBoxWidget() override;

    // Stores the value and pops the tick to match, when forced or changed.
    void SetValue(bool value, bool force);
    void ToggleValue();
    // Its own button's click toggles the value.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void Input(const SGameTime& time) { InputAll(time); }
    void Process(const SGameTime& /*time*/) override {}

    bool GetValue() const { return m_bValue; }
    const std::string& GetKey() const { return m_sKey; }
    CColouredButton* GetButton() const { return m_pButton; }
    CPoppingObject* GetTick() const { return m_pTickHolder; }
    CTextObject* GetLabel() const { return m_pLabel; }

private:
    explicit CCheckBoxWidget(std::string key) : m_sKey(std::move(key)) {}

    CColouredButton* m_pButton = nullptr;
    CTextObject* m_pLabel = nullptr;
    CSprite* m_pBox = nullptr;
    CSprite* m_pTick = nullptr;
    CPoppingObject* m_pTickHolder = nullptr;
    bool m_bValue = false;
    std::string m_sKey;
};
