#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CGame;
class CGameRules;
class CQuibManager;
class CTowerManager;
struct SBattleCardInfo;
struct SQuibSetInfo;

// Availability of a send set to its sender.
enum eQuibSetAvailability : uint32_t
{
    eQuibSet_Available = 0,
    eQuibSet_TooExpensive = 1,
    eQuibSet_Locked = 3,
};

// What the quib sending screen opens with: the side the HUD's strip stands for (+1 or -1).
struct SQuibSpawningScreenData : public IScreenData
{
    int side = 1;
};

// The player's sends of quib sets to the opponent's half. The rules are static so the battle
// cards apply them without a screen: the price of a set, the income change of a send, and the
// send itself. The panel of buttons is built by the layout classes.
class CQuibSpawningScreen : public CQuibsBaseScreen
{
public:
    // Quib types above this flag ("DIVU", "ZUD", "ZEZU") ignore camo and regrow prices.
    static constexpr uint32_t kLastSmallQuibType = 4095;
    // The village whose third tier on its first path raises the income of sends.
    static constexpr uint64_t kRazeviVillageType = 8192;

    explicit CQuibSpawningScreen(CGameSystemPointers* pointers);

    // Restores the toggles' last choice and starts the match's wave ids again.
    void Init(IScreenData* data) override;

    // --- The rules ---
    // The set's price under the sender's spawn modifiers; regrow comes before camo here.
    static float CalculateSetCost(const CGameRules& rules, const CQuibManager& quibs, const SQuibSetInfo& set,
                                  bool regrow, bool camo);
    // The income change a send gives the sender.
    static float CalculateIncomeChange(const CGameRules& rules, const CTowerManager& towers, const CQuibManager& quibs,
                                       const float& incomeChange);
    // Pays and queues the send on the target; false, and nothing changed, when the target's send
    // queue is full or the sender cannot pay. The card (may be null) goes to the round manager.
    static bool SendQuibs(SQuibSetInfo& set, CGameSystemPointers& sender, CGame& target, bool camo, bool regrow,
                          float cost, const SBattleCardInfo* card);
    // The availability of a set to the sender with the given toggles.
    static eQuibSetAvailability CheckAvailability(CGameSystemPointers& sender, const SQuibSetInfo& set, bool regrow,
                                                  bool camo);
    // The pairs of "sendQuib", in order.
    static std::vector<std::pair<std::string, std::string>> SendQuibPairs(const SQuibSetInfo& set,
                                                                          CGameSystemPointers& sender, float cost);

    // --- The wave ids ---
    // A wave id is unique within a match; each match starts again from 1.
    static void ResetWaveIds();
    static uint32_t GetNextWaveId() { return s_AssaultQuibWaveID; }
    static uint32_t GetNextSelfWaveId() { return s_SelfAssaultQuibWaveID; }

    // The player's last choices on the toggles, kept for the process.
    static bool s_bCamoEnabled;
    static bool s_bRegenEnabled;

private:
    static uint32_t s_AssaultQuibWaveID;
    static uint32_t s_SelfAssaultQuibWaveID;

    SQuibSpawningScreenData m_Data;
};
