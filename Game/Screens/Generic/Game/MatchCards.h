#pragma once

#include <memory>

#include "Game/Events/QuibWaveNetworkEvents.h"

class CGameHudScreen;
class CMatchContext;
class CInput;

// The battle cards of a match: the card waves the opponent sends, checked against the cards this
// client knows and the sender holds, and the card-battle tutorial's own input, which the HUD's
// card hand reads instead of the player's.
class CMatchCards
{
public:
    explicit CMatchCards(CMatchContext& match);
    ~CMatchCards();

    void HandleSentCardQuibWave(int side, const SOpponentSentCardQuibWave& payload);
    // The input the HUD's card hand reads: the tutorial's own in the card tutorial, else null.
    CInput* TutorialInput();
    void LoadTutorialOverlay(CGameHudScreen& hud);

private:
    CMatchContext& m_Match;
    std::unique_ptr<CInput> m_pCardTutorialInput;
};
