#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Game/Objects/Profile/Badges/BadgeWinData.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CColouredQuad;
class CCompoundSprite;
class CExplodedTextObject;
class CTransitionHelper;
class CTransitions;
struct TournamentOpen_BadgeRewardScreenData;

// "TournamentOpen_BadgeRewardScreen": a badge won in an open, revealed on a black backdrop under
// "BRANNOCK OPEN" with the award's line and "Tap to collect", each letter bursting into place.
// The tournament screen grants the badge before it opens this one; a tap after the reveal, the
// close button or the back key closes it. Main thread only.
class TournamentOpen_BadgeRewardScreen : public CQuibsBaseScreen,
                                         public CScreenDataReceiver<TournamentOpen_BadgeRewardScreenData>
{
public:
    explicit TournamentOpen_BadgeRewardScreen(CGameSystemPointers* pointers);
    ~TournamentOpen_BadgeRewardScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // Leaves without a result.
    void BackOut();

    // When letter i of n starts to appear: the middle letters first, 0.05 s a step outwards.
    static float LetterDelay(size_t index, size_t count, float extra);

    // --- Queries ---
    const NBadges::SBadgeWinData& GetBadge() const { return m_Badge; }
    // The three texts: "BRANNOCK OPEN", the award's line and "Tap to collect".
    const std::vector<CExplodedTextObject*>& GetTexts() const { return m_Texts; }
    CBasePositionableObject* GetBadgeNode() const { return m_pBadge; }
    bool IsRevealRunning() const;

private:
    void Close();

    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CColouredQuad* m_pBackdrop = nullptr; // a child of the root; the tree deletes it
    NBadges::SBadgeWinData m_Badge;
    std::unique_ptr<CTransitions> m_pOwnTransitions;
    std::unique_ptr<CTransitionHelper> m_pSequencer;
    int m_iGroup = -1;
    std::function<void()> m_Replay;
    std::vector<CExplodedTextObject*> m_Texts;
    CCompoundSprite* m_pGlow = nullptr;
    CBasePositionableObject* m_pBadge = nullptr;
    bool m_bClosing = false;
    // Init found no data or no badge to draw.
    bool m_bFailed = false;
};
