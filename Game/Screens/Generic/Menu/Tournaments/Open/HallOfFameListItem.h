#pragma once

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/HallOfFameEntryData.h"

class CColouredButton;
class CColouredQuad;
class CCompoundSprite;
class CGameSystemPointers;
class CTextObject;
class IButtonDelegate;

// One row of the hall of fame: the season's colour, its icon, the open, and the winner and
// runner-up as buttons that open the player's profile. It fades out at the list's edges.
class CHallOfFameListItem : public CUIListItem
{
public:
    CHallOfFameListItem(CVec2 size, const CHallOfFameEntryData& entry, CGameSystemPointers* pointers,
                        IButtonDelegate* delegate);
    ~CHallOfFameListItem() override;

    void Process(const SGameTime& time) override;
    // The row's alpha at y in a list h high: 0 beyond 10 outside, a 20-point ramp at each edge.
    static float FadeAlpha(float y, float height);

    const CHallOfFameEntryData& GetEntry() const { return m_Entry; }
    CColouredQuad* GetBackground() const { return m_pBackground; }
    CTextObject* GetTournamentText() const { return m_pTournament; }
    CTextObject* GetWinnerText() const { return m_pWinner; }
    CTextObject* GetRunnerUpText() const { return m_pRunnerUp; }
    CColouredButton* GetWinnerButton() const { return m_pWinnerButton; }
    CColouredButton* GetRunnerUpButton() const { return m_pRunnerUpButton; }

private:
    CHallOfFameEntryData m_Entry;
    CColouredQuad* m_pBackground = nullptr;
    CCompoundSprite* m_pIcon = nullptr;
    CTextObject* m_pTournament = nullptr;
    CTextObject* m_pWinner = nullptr;
    CTextObject* m_pRunnerUp = nullptr;
    CColouredButton* m_pWinnerButton = nullptr;
    CColouredButton* m_pRunnerUpButton = nullptr;
};
