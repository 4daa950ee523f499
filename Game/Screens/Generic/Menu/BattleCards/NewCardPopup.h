#pragma once

#include "Game/Screens/PopupScreenBase.h"

class CCompoundSprite;
class CTextObject;
struct SBattleCardInfo;
struct SNewCardPopupData;

// The popup that celebrates a card won by wins ("NewCardPopup"): the card large with a glow and a
// flare, "CARD UNLOCKED!", the room and its wins with a full bar, and "AWESOME!". Opened with the
// lobby popups' SNewCardPopupData, which names the card; the card is looked up when it opens.
class CNewCardPopup : public CPopupScreenBase, public CScreenDataReceiver<SNewCardPopupData>
{
public:
    explicit CNewCardPopup(CGameSystemPointers* pointers);
    ~CNewCardPopup() override;

    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- What it shows ---
    const SBattleCardInfo* GetCard() const { return m_card; }
    CTextObject* GetWinsText() const { return m_winsText; }
    CBasePositionableObject* GetClubMarker() const { return m_clubMarker; }

private:
    const SBattleCardInfo* m_card = nullptr;
    CCompoundSprite* m_flare = nullptr;
    CTextObject* m_winsText = nullptr;
    CBasePositionableObject* m_clubMarker = nullptr;
};
