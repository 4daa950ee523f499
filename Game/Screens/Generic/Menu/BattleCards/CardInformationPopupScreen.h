#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CBattleCardDisplayItem;
class CCompoundSprite;
class CParticleEmitterObject;
class CTextObject;
struct SBattleCardInfo;

// What the card information popup explains.
struct CardInformationPopupScreenData : public IScreenData
{
    const SBattleCardInfo* m_card = nullptr; // read only while the popup opens
    bool m_powerUnlocked = false;            // a power card just unlocked: the header says so
};

// The popup that explains one card ("CardInformationPopupScreen"): the card large with a glow and
// sparkles, its description, and its set (or, for a power card, whether it defends or attacks),
// with the header "POWER CARD UNLOCKED" after a power card was unlocked. Main thread.
class CardInformationPopupScreen : public CPopupScreenBase, public CScreenDataReceiver<CardInformationPopupScreenData>
{
public:
    explicit CardInformationPopupScreen(CGameSystemPointers* pointers);
    ~CardInformationPopupScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    // Hides the popup unless a button waits for its flash.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton& button);

    // --- What it shows ---
    const std::string& GetTitle() const { return m_title; }
    CTextObject* GetDescriptionText() const { return m_description; }
    CTextObject* GetSetText() const { return m_setText; }
    CTextObject* GetHeaderText() const { return m_header; }
    CBattleCardDisplayItem* GetCardItem() const { return m_cardItem; }
    CParticleEmitterObject* GetSparkles() const { return m_sparkles.get(); }

private:
    void SetUpLayout(CBasePositionableObject& layout, const SBattleCardInfo& card);

    bool m_powerUnlocked = false;
    std::string m_title; // kept, not shown
    CCompoundSprite* m_layout = nullptr;
    CBaseButton* m_pendingButton = nullptr;
    std::unique_ptr<CParticleEmitterObject> m_sparkles;
    CBattleCardDisplayItem* m_cardItem = nullptr;
    CTextObject* m_description = nullptr;
    CTextObject* m_setText = nullptr;
    CTextObject* m_header = nullptr;
};
