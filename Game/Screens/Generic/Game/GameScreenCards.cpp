// The in-game screen's side of battle cards: the opponent's card sends.
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Cards/BattleCardRules.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Screens/Generic/Game/GameScreen.h"

void CGameScreen::HandleSentCardQuibWave(int side, const SOpponentSentCardQuibWave& payload)
{
    CGameSystemPointers* acting = GetSidePointers(side);
    CGameSystemPointers* target = GetSidePointers(OtherSide(side));
    CBattleCardDataList* cards = m_pGamePointers != nullptr ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    if (acting == nullptr || target == nullptr || cards == nullptr || target->m_pRoundManager == nullptr)
    {
        LOG_ERROR("GameScreen: a card wave of side %d cannot be placed; dropped", side);
        return;
    }
    // Names come from a peer: only a card this client knows, may play and the sender holds counts.
    std::string why;
    const std::vector<int32_t>& deck = m_Packet.players[static_cast<size_t>(side == 1 ? 1 : 0)].cards;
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
