// The match's side of battle cards: the opponent's card sends and the card tutorial's input.
#include "Game/Screens/Generic/Game/MatchCards.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Cards/BattleCardRules.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/CardBattleTutorialOverlay.h"
#include "Game/Screens/Generic/Game/MatchContext.h"

void CMatchCards::HandleSentCardQuibWave(int side, const SOpponentSentCardQuibWave& payload)
{
    CGameSystemPointers* acting = m_Match.GetSidePointers(side);
    CGameSystemPointers* target = m_Match.GetSidePointers(IMatchSides::OtherSide(side));
    CBattleCardDataList* cards = m_Match.pointers != nullptr ? m_Match.pointers->m_pBattleCardDataList : nullptr;
    if (acting == nullptr || target == nullptr || cards == nullptr || target->m_pRoundManager == nullptr)
    {
        LOG_ERROR("GameScreen: a card wave of side %d cannot be placed; dropped", side);
        return;
    }
    // Names come from a peer: only a card this client knows, may play and the sender holds counts.
    std::string why;
    const std::vector<int32_t>& deck = m_Match.packet.players[static_cast<size_t>(side == 1 ? 1 : 0)].cards;
    const SBattleCardInfo* card = battle_cards::check_opponent_quib_card(
        *cards, payload.cardName, acting->m_pGameRules, acting->m_pRoundManager, acting->m_pGameProfile, deck, why);
    if (card == nullptr)
    {
        LOG_ERROR("GameScreen: side %d sent a wave of card \"%s\" (%s); dropped", side, payload.cardName.c_str(),
                  why.c_str());
        return;
    }
    target->m_pRoundManager->SendQuibWave(payload.waveId, *card, false, false);
    if (acting->m_pGameRules != nullptr && acting->m_pGameRules->GetInfo().QuibSpawnSendToSelf &&
        acting->m_pRoundManager != nullptr)
        acting->m_pRoundManager->SendQuibWave(payload.waveId, *card, false, true);
}

CMatchCards::CMatchCards(CMatchContext& match) : m_Match(match) {}

CMatchCards::~CMatchCards() = default;

CInput* CMatchCards::TutorialInput()
{
    return CardBattleTutorialInput(m_Match.screen, m_pCardTutorialInput);
}

void CMatchCards::LoadTutorialOverlay(CGameHudScreen& hud)
{
    LoadCardBattleTutorialOverlay(m_Match.screen, hud, m_pCardTutorialInput.get());
}
