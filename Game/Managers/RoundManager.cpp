#include "Game/Managers/RoundManager.h"

#include <algorithm>
#include <mutex>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Events/QuibWaveQueueChanged.h"
#include "Game/Events/RoundSetEvent.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/QuibSpawnModifier.h"
#include "Game/Objects/Rounds/Round.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Waves/QuibWave.h"

// Freed without an announcement: the bag, and with it the event manager, may already be gone.
CRoundManager::CRoundManager() = default;
CRoundManager::~CRoundManager() = default;

void CRoundManager::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CRoundManager::Process(const SGameTime& time)
{
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    if ((profile != nullptr && profile->m_bGameOver) || !m_bSpawnQuibs)
        return;
    if (CRound* round = GetRound())
        round->Process(time);
    if (ProcessQueue(m_SendQueue, time))
        SendQueueChanged();
    ProcessQueue(m_SelfSendQueue, time);
}

bool CRoundManager::ProcessQueue(tWaveQueue& queue, const SGameTime& time)
{
    // Only the front wave runs, so sent waves spawn one after another.
    if (queue.empty())
        return false;
    CQuibWave& front = *queue.front();
    front.Process(time);
    if (front.GetRemaining() != 0)
        return false;
    queue.erase(queue.begin());
    return true;
}

void CRoundManager::StartRound(const int& n)
{
    if (n < 0)
        return;
    CRoundFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoundFactory : nullptr;
    m_bHasRound = factory != nullptr;
    if (factory != nullptr)
    {
        if (m_pRound == nullptr)
            m_pRound = std::make_unique<CRound>();
        factory->m_CurrentRound = static_cast<uint32_t>(n);
        bool defined = false;
        for (const std::string& name : m_RoundHierarchy)
        {
            defined = factory->BuildRound(name, *m_pRound);
            if (defined)
                break;
        }
        if (!defined)
            factory->BuildFreeplayRound(*m_pRound);
    }

    m_CurrentRound = n;
    m_RoundDuration = CalculateDuration();
    m_RoundRBE = CalculateRBE();
    m_bRoundActive = true;
    CRoundStartedEvent started(m_CurrentRound, m_RoundDuration);
    Announce(started);
}

void CRoundManager::SetCurrentRound(int n)
{
    m_CurrentRound = n;
    CRoundSetEvent set(n, 0);
    Announce(set);
    m_RoundRBE = CalculateRBE();
    m_RoundDuration = CalculateDuration();
}

void CRoundManager::StartGame(bool /*unused*/)
{
    CRoundFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoundFactory : nullptr;
    if (factory == nullptr || factory->GetFactoryData() == nullptr)
        return;
    // Retired: a round list someone still holds stays valid. A round copies what it needs from
    // its list, so a list only the retired ones hold is used by no match and goes.
    auto& data = *factory->GetFactoryData();
    {
        const std::lock_guard<std::mutex> lock(data.m_Mutex);
        for (auto& [name, rounds] : data.m_Cache)
            data.m_Retired.push_back(std::move(rounds));
        data.m_Cache.clear();
        std::erase_if(data.m_Retired, [](const auto& rounds) { return rounds.use_count() == 1; });
    }
    // The match's round lists are read now, under its rules, rather than by the first round that
    // needs each: a file read and parsed inside a step stalls that frame. The round object and
    // the waves of the largest round they define (or of the first freeplay round) are made now
    // too, so that the match's first round start allocates nothing either.
    size_t mostWaves = CRoundFactory::kFirstFreeplayWaves;
    for (const std::string& name : m_RoundHierarchy)
    {
        const std::vector<SRoundInfo>* rounds = factory->GetInfo(name);
        if (rounds == nullptr)
            continue;
        for (const SRoundInfo& round : *rounds)
            mostWaves = std::max(mostWaves, round.Waves.size());
    }
    if (m_pRound == nullptr)
        m_pRound = std::make_unique<CRound>();
    m_pRound->KeepWaves(mostWaves);
}

void CRoundManager::Clear()
{
    m_bHasRound = false;
    m_RoundHierarchy.clear();
    m_bRoundActive = false;
    m_SendQueue.clear();
    m_SelfSendQueue.clear();
    SendQueueChanged();
}

void CRoundManager::AddRoundHierarchy(std::string name)
{
    if (std::find(m_RoundHierarchy.begin(), m_RoundHierarchy.end(), name) == m_RoundHierarchy.end())
        m_RoundHierarchy.push_back(std::move(name));
}

bool CRoundManager::HasRoundFinishedSpawning() const
{
    const CRound* round = GetRound();
    return round == nullptr || round->HasFinishedSpawning();
}

std::string CRoundManager::GetRoundHint() const
{
    const CRound* round = GetRound();
    return round != nullptr ? round->m_Hint : std::string();
}

uint32_t CRoundManager::CalculateRBE() const
{
    const CRound* round = GetRound();
    return round != nullptr ? round->GetRBE() : 0;
}

float CRoundManager::CalculateDuration() const
{
    const CRound* round = GetRound();
    return round != nullptr ? round->GetDuration() : 0.0f;
}

bool CRoundManager::IsQuibSendQueueFull() const
{
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    const uint32_t limit = rules != nullptr ? rules->GetInfo().QuibSendQueueLimit : SGameRulesInfo().QuibSendQueueLimit;
    return m_SendQueue.size() >= limit;
}

CQuibWave* CRoundManager::QueueWave(unsigned id, const SWaveInfo& info, const SBattleCardInfo* card, bool toSelf)
{
    auto owned = std::make_unique<CQuibWave>(id, info, m_pGamePointers, card);
    CQuibWave* wave = owned.get();
    const CQuibManager* quibs = m_pGamePointers != nullptr ? m_pGamePointers->m_pQuibManager : nullptr;
    if (quibs != nullptr)
    {
        for (const SQuibSpawnModifier& modifier : quibs->GetQuibSpawnModifiers())
        {
            if ((modifier.affects & SQuibSpawnModifier::kAffectsSent) != 0 && modifier.waveFilter.Filter(&info))
                wave->AddModifier({modifier.intervalMultiplier, modifier.remainingTime, modifier.id});
        }
    }
    (toSelf ? m_SelfSendQueue : m_SendQueue).push_back(std::move(owned));
    return wave;
}

void CRoundManager::SendQuibWave(const unsigned& id, SQuibSetInfo* set, bool regrow, bool camo, bool notify,
                                 bool toSelf)
{
    if (set == nullptr)
        return;
    SWaveInfo info;
    info.Type = set->QuibType;
    info.IsCamo = camo;
    info.IsRegen = regrow;
    info.Count = set->Quantity;
    info.StartTime = set->Interval;
    info.Duration = static_cast<float>(set->Quantity) * set->Interval;
    info.IsSent = true;
    info.IsSentToSelf = toSelf;
    QueueWave(id, info, nullptr, toSelf);
    if (notify)
    {
        SOpponentSentQuibWave payload;
        payload.setType = set->Type;
        payload.waveId = id;
        payload.camo = camo;
        payload.regrow = regrow;
        SendNetworkEvent(payload, m_pGamePointers != nullptr ? m_pGamePointers->m_pNetworkQueue : nullptr);
    }
    SendQueueChanged();
}

void CRoundManager::SendQuibWave(unsigned id, const SBattleCardInfo& card, bool notify, bool toSelf)
{
    if (!card.m_Send.has_value())
        return;
    const SBattleCardSendInfo& send = *card.m_Send;
    SWaveInfo info;
    info.Type = send.quibType;
    info.IsCamo = (send.flags & SBattleCardSendInfo::kFlagCamo) != 0;
    info.IsRegen = (send.flags & SBattleCardSendInfo::kFlagRegrowth) != 0;
    info.Count = send.quantity;
    info.StartTime = send.interval;
    info.Duration = static_cast<float>(send.quantity) * send.interval;
    info.IsSent = true;
    info.IsSentToSelf = toSelf;
    QueueWave(id, info, &card, toSelf);
    if (notify)
    {
        SOpponentSentCardQuibWave payload;
        payload.waveId = id;
        payload.cardName = card.m_sName;
        SendNetworkEvent(payload, m_pGamePointers != nullptr ? m_pGamePointers->m_pNetworkQueue : nullptr);
    }
    SendQueueChanged();
}

void CRoundManager::RemoveQuibWave(const unsigned& id, bool notify)
{
    const auto found = std::find_if(m_SendQueue.begin(), m_SendQueue.end(),
                                    [id](const std::unique_ptr<CQuibWave>& wave) { return wave->GetId() == id; });
    if (found != m_SendQueue.end())
        m_SendQueue.erase(found);
    if (notify)
    {
        SOpponentRemovedQuibWave payload;
        payload.waveId = id;
        SendNetworkEvent(payload, m_pGamePointers != nullptr ? m_pGamePointers->m_pNetworkQueue : nullptr);
    }
    SendQueueChanged();
}

void CRoundManager::ApplyModifierToWaves(SQuibSpawnModifier& modifier)
{
    for (const std::unique_ptr<CQuibWave>& wave : m_SendQueue)
    {
        const bool sent = wave->GetInfo().IsSent;
        const bool affects = ((modifier.affects & SQuibSpawnModifier::kAffectsSent) != 0 && sent) ||
                             ((modifier.affects & SQuibSpawnModifier::kAffectsNatural) != 0 && !sent);
        if (affects && modifier.waveFilter.Filter(&wave->GetInfo()))
            wave->AddModifier({modifier.intervalMultiplier, modifier.remainingTime, modifier.id});
    }
}

void CRoundManager::RemoveModifier(int id)
{
    for (const std::unique_ptr<CQuibWave>& wave : m_SendQueue)
        wave->RemoveModifier(id);
}

void CRoundManager::SendQueueChanged()
{
    CQuibWaveQueueChanged changed(this, &m_SendQueue);
    Announce(changed);
}

void CRoundManager::Announce(IEvent& event) const
{
    CEventManager::SendEvent(m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr, event);
}
