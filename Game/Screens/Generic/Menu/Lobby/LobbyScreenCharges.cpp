// The lobby's accounts with the profile: the entry, the quit cost held back, the loss booked in
// advance, energy spent in the lobby, refunds and the payout of a forfeit.
#include <algorithm>
#include <memory>
#include <utility>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/PowerXpMultsAllConsumedEvent.h"
#include "Game/Events/WinsLossesUpdatedEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Powers/PowerSession.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPurse.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"

namespace
{
const char* const kEntryGameModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};

std::string EntryGameModeText(int32_t mode)
{
    return mode >= 0 && mode < 6 ? kEntryGameModeNames[mode] : "";
}

void SendLobbyAnalytics(const REZodedudadData& data)
{
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

// The running ladder season's rating board gets the medallions times the ladder's multiplier.
void SubmitLadderScore(CGameSystemPointers* pointers, uint32_t medallions, NLeaderboard::EModifier modifier)
{
    const NLadder::SSeasonData* season = NLadder::GetActiveSeason();
    if (!season)
        return;
    const NLeaderboard::SLeaderboardInfo board(NLeaderboard::EType::LADDER_RATING, NLeaderboard::CURRENT, "", "",
                                               false);
    const auto multiplier = static_cast<uint32_t>(std::max<int64_t>(NLadder::SSettings::iScoreMultiplier, 0));
    NLeaderboard::SubmitScore(pointers, board, medallions * multiplier, modifier, season->sID);
}
} // namespace

CPlayerProfileV1* CLobbyScreen::Profile() const
{
    return m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
}

void CLobbyScreen::SaveProfile(bool raiseUpload)
{
    CPlayerProfileV1* profile = Profile();
    if (!profile)
        return;
    if (raiseUpload && profile->UploadMethod < eUpload_Buffered)
        profile->SetUploadMethod(eUpload_Buffered);
    // A record that may not be written keeps the change in memory only.
    if (!profile->CanSave)
        return;
    profile->Save(m_pGamePointers ? m_pGamePointers->m_pFileIO : nullptr, nullptr);
}

void CLobbyScreen::SendEnergyUpdated()
{
    if (m_pGamePointers && m_pGamePointers->m_pEventManager)
    {
        CEnergyUpdated event(static_cast<uint64_t>(std::max<int64_t>(0, GetCurrentEnergy())));
        m_pGamePointers->m_pEventManager->SendEvent(event);
    }
}

void CLobbyScreen::SendWinsLossesUpdated()
{
    if (m_pGamePointers && m_pGamePointers->m_pEventManager)
    {
        CWinsLossesUpdatedEvent event;
        m_pGamePointers->m_pEventManager->SendEvent(event);
    }
}

bool CLobbyScreen::IsFirstGameOfLobby() const
{
    return m_pLobbyData && m_pLobbyData->gamesPlayedInLobby == 0;
}

bool CLobbyScreen::ChargeEntry()
{
    CPlayerProfileV1* profile = Profile();
    if (!m_pLobbyData || !m_pLobbyRules)
    {
        LOG_ERROR("CLobbyScreen::ChargeEntry: no lobby to charge");
        return false;
    }
    if (!profile)
    {
        // A lobby without a player record (a tool, a test) has nothing to take.
        LOG_WARNING("CLobbyScreen::ChargeEntry: no profile, nothing is charged");
        m_pLobbyData->entryCharged = true;
        return true;
    }
    SLobbyData& lobby = *m_pLobbyData;
    const CLobbyRules& rules = *m_pLobbyRules;
    const bool tournament = lobby.tournament.HasId();
    const uint32_t tickets = profile->GetArenaTicketCount(m_Room.name);

    // The fee must be payable before anything is taken: a refused entry leaves the profile as it was.
    if (tickets == 0 && m_Room.entryCost != 0 && profile->Medallions < m_Room.entryCost)
    {
        LOG_ERROR("CLobbyScreen::ChargeEntry: the entry to %s costs %u medallions, the player has %llu",
                  m_Room.name.c_str(), m_Room.entryCost, static_cast<unsigned long long>(profile->Medallions));
        return false;
    }
    bool changed = false;

    // 1. The quit cost, held back.
    if (rules.CostToQuit > 0)
    {
        m_iHeldEntryEnergy = std::min<int64_t>(rules.CostToQuit, static_cast<int64_t>(profile->m_uEnergy));
        profile->SpendEnergy(static_cast<uint64_t>(m_iHeldEntryEnergy), "TemporaryQuitLobby");
        SendEnergyUpdated();
        changed = true;
    }

    // 2. The loss booked in advance.
    if (rules.AwardLossOnQuit)
    {
        m_iTemporaryLosses = 1;
        m_mapTemporaryLosses[m_Room.gameMode] = 1;
        profile->AddLosses(1, "TemporaryLoss", static_cast<uint32_t>(m_Room.gameMode), tournament);
        SendWinsLossesUpdated();
        changed = true;
    }

    // 3.-4. A ticket, else the fee.
    lobby.usedEntryTicket = tickets != 0;
    if (lobby.usedEntryTicket)
    {
        profile->UseArenaTicket(m_Room.name);
        changed = true;
    }
    else if (m_Room.entryCost != 0)
    {
        profile->SpendMedallions(m_Room.entryCost, StringHelper::Format("Arena Entry : %s", m_Room.name.c_str()));
        changed = true;
        const std::string& opponentID = lobby.players[lobby.opponentIndex].stats.BRID;
        bool playedBefore = false;
        if (lobby.isPrivate)
        {
            playedBefore = profile->HasPlayedOpponent(opponentID);
            if (!playedBefore)
                profile->SetPlayedOpponent(opponentID);
        }
        // The fee comes off the ladder's rating, once per opponent in private matches.
        if ((!lobby.isPrivate || !playedBefore) && IsFirstGameOfLobby() && !tournament)
            SubmitLadderScore(m_pGamePointers, m_Room.entryCost, NLeaderboard::DECREMENT);
        // The bank's purse records the fee against the match; a refusal gives it back (TakeEntryRefusal).
        StakeEntry();
    }

    // 5. Saved at once, so closing the game in the lobby keeps the penalties.
    if (changed)
        SaveProfile(true);

    // 6. The opponent paid too, whatever the local player paid with.
    unsigned long long& opponentMedallions = lobby.players[lobby.opponentIndex].stats.MedallionsCurrent;
    opponentMedallions = opponentMedallions > m_Room.entryCost ? opponentMedallions - m_Room.entryCost : 0;

    // 7. Charged.
    lobby.entryCharged = true;

    // 8. The report.
    REZodedudadData data("enterLobby");
    data.AddPair("private_match", lobby.isPrivate ? 1 : 0);
    data.AddPair("club", m_Room.IsClubRoom() ? 1 : 0);
    data.AddPair("tournament", tournament ? 1 : 0);
    const char* method =
        tournament ? "tournament" : (lobby.usedEntryTicket ? "ticket" : (lobby.watchedAd ? "ad" : "medallions"));
    data.AddPair("entry_method", method);
    data.AddPair("game_mode", EntryGameModeText(m_Room.gameMode));
    data.AddPair("league", m_Room.name);
    data.AddPair("medallion_cost", static_cast<long long>(m_Room.entryCost));
    data.AddPair("tickets_remaining", static_cast<long long>(profile->GetArenaTicketCount(m_Room.name)));
    SendLobbyAnalytics(data);
    return true;
}

int64_t CLobbyScreen::GetCurrentEnergy() const
{
    const CPlayerProfileV1* profile = Profile();
    const int64_t held = profile ? static_cast<int64_t>(profile->m_uEnergy) : 0;
    return held + m_iHeldEntryEnergy - m_iEnergyOverdraw;
}

int64_t CLobbyScreen::GetCurrentLosses() const
{
    const CPlayerProfileV1* profile = Profile();
    return (profile ? static_cast<int64_t>(profile->GetLosses(0) + profile->GetLosses(3)) : 0) - m_iTemporaryLosses;
}

int64_t CLobbyScreen::GetCurrentLosses(int32_t mode)
{
    const CPlayerProfileV1* profile = Profile();
    const int64_t losses = profile ? static_cast<int64_t>(profile->GetLosses(static_cast<uint32_t>(mode))) : 0;
    return losses - m_mapTemporaryLosses[mode];
}

bool CLobbyScreen::SpendEnergy(int amount, const std::string& reason, bool refundable)
{
    CPlayerProfileV1* profile = Profile();

    // 1. Never more than the lobby shows.
    const int64_t available = GetCurrentEnergy();
    if (amount < 0 || available < amount || !profile)
    {
        BR_ASSERT(false,
                  StringHelper::Format("CLobbyScreen::SpendEnergy() failed - tried to spend %d energy, only had %d",
                                       amount, static_cast<int>(available))
                      .c_str());
        return false;
    }

    // 2. What the profile lacks comes out of the held quit cost.
    const int64_t now = std::min<int64_t>(amount, static_cast<int64_t>(profile->m_uEnergy));
    m_iEnergyOverdraw += amount - now;

    // 3. Counted for the refunds.
    (refundable ? m_iRefundableEnergySpent : m_iOtherEnergySpent) += amount;

    // 4. Spent and saved.
    profile->SpendEnergy(static_cast<uint64_t>(now), reason);
    SaveProfile(false);
    return true;
}

void CLobbyScreen::RefundEnergy(const std::string& reason)
{
    // The refundable sum is emptied as it is paid, so a second reset refunds nothing.
    const int64_t amount = m_iRefundableEnergySpent;
    m_iRefundableEnergySpent = 0;
    CPlayerProfileV1* profile = Profile();
    if (amount <= 0 || !profile)
        return;
    profile->AddEnergy(static_cast<uint64_t>(amount), StringHelper::Format("Lobby Energy Refund - %s", reason.c_str()),
                       false);
    SaveProfile(false);
    SendEnergyUpdated();
}

bool CLobbyScreen::RefundEntryEnergy(bool save)
{
    // 1. Nothing held (or already given back).
    if (m_iHeldEntryEnergy == 0)
        return false;

    // 2. The held quit cost, less what the lobby spent of it.
    const int64_t back = std::max<int64_t>(0, m_iHeldEntryEnergy - m_iEnergyOverdraw);
    m_iHeldEntryEnergy = 0;
    m_iEnergyOverdraw = 0;
    if (CPlayerProfileV1* profile = Profile(); profile && back > 0)
        profile->AddEnergy(static_cast<uint64_t>(back), "TemporaryQuitLobby", false);
    SendEnergyUpdated();
    if (save)
        SaveProfile(false);
    return true;
}

void CLobbyScreen::AwardPayout(bool opponentForfeited)
{
    if (!m_pLobbyData)
        return;
    SLobbyData& lobby = *m_pLobbyData;

    // The local player leaves: the opponent's card shows the pot; the penalties stay.
    if (!opponentForfeited)
    {
        lobby.players[lobby.opponentIndex].stats.MedallionsCurrent += m_Room.payout;
        SettlePurse("lost", 0);
        return;
    }
    CPlayerProfileV1* profile = Profile();
    if (!profile)
        return;
    const bool tournament = lobby.tournament.HasId();
    bool changed = false;
    bool results = false;

    // 1. The held quit cost.
    changed |= RefundEntryEnergy(false);

    // 2. The booked loss.
    if (m_iTemporaryLosses != 0)
    {
        profile->RemovePregameLoss(static_cast<uint32_t>(m_Room.gameMode), tournament);
        m_iTemporaryLosses = 0;
        m_mapTemporaryLosses[m_Room.gameMode] = 0;
        changed = true;
        results = true;
    }

    // 3. Rewards count only in the lobby's first game, and once per private opponent.
    bool playedBefore = false;
    if (lobby.isPrivate)
    {
        const std::string& opponentID = lobby.players[lobby.opponentIndex].stats.BRID;
        playedBefore = profile->HasPlayedOpponent(opponentID);
        if (!playedBefore)
            profile->SetPlayedOpponent(opponentID);
    }
    const bool rewarded = IsFirstGameOfLobby() && !playedBefore;
    m_bLastPayoutRewarded = rewarded && !tournament;

    // 4. The pot.
    if (m_Room.payout != 0)
    {
        profile->AddMedallions(m_Room.payout, "OpponentForfeitInLobby", false);
        if (rewarded && !tournament)
        {
            // (a) the ladder, (b) the room's boards, (c) the winnings, (d) the room's tokens.
            SubmitLadderScore(m_pGamePointers, m_Room.payout, NLeaderboard::INCREMENT);
            NLeaderboard::SubmitScore(m_pGamePointers, m_Room, m_Room.payout, NLeaderboard::INCREMENT,
                                      lobby.players[lobby.opponentIndex].stats.GuildID);
            profile->AddMedallionWinsTotal(m_Room.payout);
            Tournament::Helpers::GiveTokens(static_cast<int>(m_Room.tokens), m_Room.name, "lobby forfeit",
                                            m_pGamePointers);
        }
        changed = true;
    }

    // 5. The win, and power experience for a rewarded public match.
    if (m_pLobbyRules && m_pLobbyRules->AwardWinOnOpponentQuit)
    {
        profile->AddWins(1, "OpponentForfeitInLobby", static_cast<uint32_t>(m_Room.gameMode), tournament, true);
        changed = true;
        results = true;
        if (rewarded && !lobby.isPrivate && !tournament && !m_pLobbyRules->DisablePowers)
            AwardForfeitPowerXP(*profile);
    }

    // 6. The energy spent in the lobby.
    const int64_t spent = m_iRefundableEnergySpent + m_iOtherEnergySpent;
    if (spent != 0)
    {
        profile->AddEnergy(static_cast<uint64_t>(spent), "OpponentForfeitInLobby", false);
        m_iRefundableEnergySpent = 0;
        m_iOtherEnergySpent = 0;
        SendEnergyUpdated();
        changed = true;
    }

    // 7.-8. Saved, and the results told.
    if (changed)
        SaveProfile(true);
    if (results)
        SendWinsLossesUpdated();

    // The bank pays the pot only on the opponent's word; its answer corrects the credit above.
    SettlePurse("won", m_Room.payout);
}

ILobbyPurse* CLobbyScreen::Purse()
{
    if (m_pTestPurse)
        return m_pTestPurse;
    const SLobbyData* lobby = m_pLobbyData.get();
    // A match without a live opponent, or without an id both players share, has nobody to pay.
    if (!lobby || !m_pLobbyRules || !m_pLobbyRules->HasLiveOpponent || lobby->matchData.matchId.empty() ||
        lobby->matchData.matchId == "SKIPNET" || !CBankLobbyPurse::IsAvailable())
        return nullptr;
    if (!m_pPurse)
        m_pPurse = std::make_unique<CBankLobbyPurse>();
    return m_pPurse.get();
}

void CLobbyScreen::StakeEntry()
{
    ILobbyPurse* purse = Purse();
    if (!purse || m_ePurseState != ePurseState::None)
        return;
    m_ePurseState = ePurseState::Staking;
    m_iPurseGame = m_pLobbyData->gamesPlayedInLobby;
    std::weak_ptr<int> alive = m_pAlive;
    purse->Stake(m_pLobbyData->matchData.matchId, m_iPurseGame, m_Room.name,
                 [this, alive](bool accepted)
                 {
                     if (alive.expired())
                         return;
                     if (accepted)
                     {
                         m_ePurseState = ePurseState::Staked;
                         // A match played to its end reports to this purse from the in-game screen.
                         if (m_pLobbyData)
                             m_pLobbyData->stakedPurseGame = m_iPurseGame;
                         if (!m_sPendingOutcome.empty())
                         {
                             const std::string outcome = std::exchange(m_sPendingOutcome, std::string());
                             SettlePurse(outcome, m_iPendingCredit);
                         }
                         return;
                     }
                     // A stake the bank refused is no stake of the match: the fee comes back.
                     m_ePurseState = ePurseState::Refused;
                     m_sPendingOutcome.clear();
                     if (CPlayerProfileV1* profile = Profile())
                     {
                         profile->AddMedallions(m_Room.entryCost,
                                                StringHelper::Format("Arena Entry Refused : %s", m_Room.name.c_str()),
                                                false);
                         SaveProfile(false);
                     }
                     if (m_pLobbyData)
                         m_pLobbyData->entryCharged = false;
                     m_bEntryRefusalPending = true;
                 });
}

bool CLobbyScreen::TakeEntryRefusal()
{
    return std::exchange(m_bEntryRefusalPending, false);
}

void CLobbyScreen::SettlePurse(const std::string& outcome, int64_t localCredit)
{
    ILobbyPurse* purse = Purse();
    if (!purse || !m_pLobbyData)
        return;
    if (m_ePurseState == ePurseState::Staking)
    {
        m_sPendingOutcome = outcome;
        m_iPendingCredit = localCredit;
        return;
    }
    if (m_ePurseState != ePurseState::Staked)
        return;
    std::weak_ptr<int> alive = m_pAlive;
    purse->Settle(m_pLobbyData->matchData.matchId, m_iPurseGame, outcome,
                  [this, alive, localCredit](bool answered, bool settled, int64_t paid)
                  {
                      if (!alive.expired() && answered)
                          ApplyPurseSettlement(settled, paid, localCredit);
                  });
}

void CLobbyScreen::ApplyPurseSettlement(bool settled, int64_t paid, int64_t localCredit)
{
    // While the opponent's word is awaited the credit stands: the bank pays it when it comes.
    if (!settled)
    {
        LOG_WARNING("CLobbyScreen: the bank waits for the opponent's result before paying the pot");
        return;
    }
    CPlayerProfileV1* profile = Profile();
    const int64_t correction = paid - localCredit;
    if (!profile || correction == 0)
        return;
    // The bank's word stands: a pot the opponent never paid into comes back as the stake alone.
    if (correction > 0)
        profile->AddMedallions(static_cast<uint64_t>(correction), "Arena Purse Settled", false);
    else
        profile->SpendMedallions(std::min<uint64_t>(static_cast<uint64_t>(-correction), profile->Medallions),
                                 "Arena Purse Settled");
    SaveProfile(true);
}

void CLobbyScreen::AwardForfeitPowerXP(CPlayerProfileV1& profile)
{
    // 1. The stored multiplier, if any.
    float multiplier = 1.0f;
    const auto [found, consumed] = profile.PowerTrees.ConsumeMultiplier();
    if (found)
    {
        multiplier = consumed.multiplier;
        if (profile.PowerTrees.GetPowerXPMultipliers().empty() && m_pGamePointers && m_pGamePointers->m_pEventManager)
            m_pGamePointers->m_pEventManager->QueueEvent(std::make_unique<PowerXpMultsAllConsumedEvent>());
    }

    // 2.-4. The universal share, then each loadout slot's category.
    const auto report = [multiplier](const std::string& category, int64_t xp)
    {
        REZodedudadData data("earnedPowerXP");
        data.AddPair("category", category);
        data.AddPair("xp", static_cast<long long>(xp));
        data.AddPair("win", 1);
        data.AddPair("reason", "OpponentDisconnectedInLobby");
        data.AddPair("multiplier", static_cast<long long>(multiplier));
        SendLobbyAnalytics(data);
    };
    const int64_t universal = static_cast<int64_t>(static_cast<float>(m_Room.universalXpWin.Generate()) * multiplier);
    Powers::Session::last_universal_xp_change = {universal, multiplier};
    profile.PowerTrees.AddUniversalPowerXP(universal);
    report("Universal", universal);
    CPowerFactory* powers = m_pGamePointers ? m_pGamePointers->m_pPowerFactory : nullptr;
    for (uint32_t slot = 0; slot < 3; ++slot)
    {
        const uint64_t category = profile.PowerTrees.GetPowerCategoryForSlot(slot);
        if (category == 0)
            continue;
        const int64_t xp = static_cast<int64_t>(
            static_cast<float>(m_Room.GetPowerXPWinRewardForCategory(category).Generate()) * multiplier);
        Powers::Session::SetLastXPChangeForCategory(category, {xp, multiplier});
        profile.PowerTrees.AddPowerXPForCategory(category, xp);
        report(powers ? powers->FlagToString(CPowerFactory::eCategory_Category, category) : std::to_string(category),
               xp);
    }
}
