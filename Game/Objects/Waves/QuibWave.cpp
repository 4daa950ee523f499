#include "Game/Objects/Waves/QuibWave.h"

#include <algorithm>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/StatusEffects/CamoStatusEffect.h"
#include "Game/Objects/StatusEffects/FreeplayStatusEffect.h"
#include "Game/Objects/StatusEffects/RegenStatusEffect.h"

CQuibWave::CQuibWave(const unsigned& id, const SWaveInfo& info, CGameSystemPointers* pointers,
                     const SBattleCardInfo* card)
{
    Restart(id, info, pointers, card);
}

void CQuibWave::Restart(const unsigned& id, const SWaveInfo& info, CGameSystemPointers* pointers,
                        const SBattleCardInfo* card)
{
    m_pGamePointers = pointers;
    m_Info = info;
    m_Id = id;
    m_Interval = 0.0f;
    m_Timer = -info.StartTime;
    m_pCard = card;
    m_Modifiers.clear();
    if (info.Count == 0)
        LOG_ERROR("Wave has been told to spawn 0 quibs");
    else
        m_Interval = info.Duration / static_cast<float>(info.Count);
}

CQuibWave::~CQuibWave() = default;

void CQuibWave::Process(const SGameTime& time)
{
    const float dt = time.fDeltaTime;
    m_Timer += dt;

    // A modifier applies in every step that starts with time left, the last one included.
    float factor = 1.0f;
    for (auto it = m_Modifiers.begin(); it != m_Modifiers.end();)
    {
        if (it->timeLeft >= 0.0f)
        {
            factor *= it->intervalMultiplier;
            it->timeLeft -= dt;
            ++it;
        }
        else
        {
            it = m_Modifiers.erase(it);
        }
    }

    const float interval = factor * m_Interval;
    if (m_Timer >= interval)
    {
        SpawnQuib();
        m_Timer -= interval;
    }
}

void CQuibWave::SpawnQuib()
{
    if (m_pGamePointers == nullptr || m_Info.Count == 0)
        return;
    --m_Info.Count;

    CQuibManager* quibs = m_pGamePointers->m_pQuibManager;
    CQuibFactory* factory = m_pGamePointers->m_pQuibFactory;
    if (quibs == nullptr || factory == nullptr)
        return;

    // A wave of the round itself counts its spawns and takes the side's adjustments.
    SWaveInfo wave = m_Info;
    if (!wave.IsSent)
    {
        quibs->IncreaseSpawnCounter();
        quibs->ApplyQuibAdjustments(wave);
    }

    const std::string name = factory->FlagToString(CQuibFactory::eCategory_QuibType, wave.Type) + ".quib";
    std::unique_ptr<CQuib> owned(factory->Construct(name));
    CQuib* quib = owned.get();
    if (quib == nullptr)
        return;

    if (wave.IsCamo)
        quib->AddStatusEffect(new CCamoStatusEffect(), false);
    if (wave.IsRegen)
        quib->AddStatusEffect(new CRegenStatusEffect(), false);
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    const CGameRules* rules = m_pGamePointers->m_pGameRules;
    if (profile != nullptr && rules != nullptr && profile->m_CurrentRound > rules->GetInfo().TargetRound)
        quib->AddStatusEffect(new CFreeplayStatusEffect(m_pGamePointers->m_pTextureManager), false);

    quibs->Add(std::move(owned), wave.IsSent, wave.IsSentToSelf);
}

void CQuibWave::RemoveModifier(int key)
{
    const auto found = std::find_if(m_Modifiers.begin(), m_Modifiers.end(),
                                    [key](const SWaveModifier& modifier) { return modifier.key == key; });
    if (found != m_Modifiers.end())
        m_Modifiers.erase(found);
}
