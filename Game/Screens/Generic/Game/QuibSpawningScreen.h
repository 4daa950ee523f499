#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/QuibSpawnModifiersChanged.h"
#include "Game/Screens/Generic/Game/QuibSendRepeater.h"
#include "Game/Screens/RootedScreen.h"

class CDynamicScroller;
class CFont;
class CGame;
class CGameRules;
class CQuibButton;
class CQuibButtonScrollerItem;
class CQuibManager;
class CSpriteButton;
class CTextObject;
class CToggleButton;
class CTowerManager;
struct SBattleCardInfo;
struct SQuibSetInfo;
struct SSpriteInfo;

// Availability of a send set to its sender.
enum eQuibSetAvailability : uint32_t
{
    eQuibSet_Available = 0,
    eQuibSet_TooExpensive = 1,
    eQuibSet_Locked = 3,
};

// What the quib sending screen opens with: the side that receives the sent waves, and the side
// the HUD's strip stands for (+1 or -1). Without a game the screen asks its parent HUD for the
// side that is not the local one.
struct SQuibSpawningScreenData : public IScreenData
{
    CGame* game = nullptr;
    int side = 1;
};

// The player's sends of quib sets to the opponent's half. The rules are static so the battle
// cards apply them without a screen: the price of a set, the income change of a send, and the
// send itself. The panel of buttons is built by the layout classes through InitLayout and
// CreateScroller; the base keeps the buttons' availability, the toggles, hold-to-repeat sending
// and the floating income texts. The tutorial overlay writes the two public filters.
class CQuibSpawningScreen : public CRootedScreen,
                            public CObserver<CQuibSpawnModifiersChanged>,
                            public CScreenDataReceiver<SQuibSpawningScreenData>
{
public:
    // Quib types above this flag ("DIVU", "ZUD", "ZEZU") ignore camo and regrow prices.
    static constexpr uint32_t kLastSmallQuibType = 4095;
    // The village whose third tier on its first path raises the income of sends.
    static constexpr uint64_t kRazeviVillageType = 8192;

    // The set list of every layout: "Top" and "Bottom" arrays of quib set names.
    static constexpr const char* kQuibSetsFile = "Assets/JSON/ScreenDefinitions/QuibSpawningScreen/QuibSets.json";
    // Seconds a floating income text stays still, then fades while it rises this many points.
    static constexpr float kIncomeTextStill = 0.5f;
    static constexpr float kIncomeTextRise = 30.0f;

    explicit CQuibSpawningScreen(CGameSystemPointers* pointers);
    ~CQuibSpawningScreen() override;

    // --- The screen ---
    // The target and side, the layout and scroller, the first availability, then the toggles'
    // last choice; starts the match's wave ids again.
    void Init(IScreenData* data) override;
    // Deletes everything the layout built; tells the tutorial the list closed (32).
    void Uninit() override;
    // Tells the tutorial the list is shown (31).
    void Show() override;
    // The buttons, then the scroller; the scroller drags only without a set filter and before a
    // hold starts repeating.
    void Input(const SGameTime& time) override;
    // The nodes, hold-to-repeat, availability, then the floating income texts.
    void Process(const SGameTime& time) override;
    // Sends a set, flips a toggle, or follows a hold; the tutorial's button filter applies.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(CQuibSpawnModifiersChanged* event, bool& handled) override;

    // --- For the layouts ---
    // Builds the panel, the toggles and the income text container, and sets the backgrounds.
    virtual void InitLayout() {}
    // Builds the scroller of quib buttons; the base has none.
    virtual CDynamicScroller* CreateScroller() { return nullptr; }

    // --- Operations on the screen's own side and toggles ---
    // Every quib button's availability, and the toggles' locks.
    void UpdateAvailability();
    // The shown quibs' camo and regrow looks and the buttons' costs, after a toggle or modifier.
    void UpdateQuibs();
    // Sends the button's set at the price of the toggles; the income change floats up on a send.
    bool SendQuibs(CQuibButton* button, SQuibSetInfo* set);
    // Switches the buttons between costs and income changes.
    void TogglePrice();
    // Starts a floating income text over the anchor.
    void ShowIncomeChange(CBasePositionableObject* anchor, float change);
    float CalculateSetCost(const SQuibSetInfo* set) const;
    float CalculateIncomeChange(const SQuibSetInfo* set) const;
    eQuibSetAvailability CheckAvailability(const CQuibButton* button) const;

    // The set list's columns: column i holds top[i] above bottom[i], the longer list decides the
    // number of columns, and a slot without a name (or with one that is not a string) is empty.
    struct SQuibSetColumns
    {
        std::vector<std::string> top;
        std::vector<std::string> bottom;
        size_t Columns() const { return std::max(top.size(), bottom.size()); }
    };
    // Reads the set list; a file that does not read, or lacks a list, logs and gives what it has.
    static SQuibSetColumns ReadQuibSets(const std::string& json, const std::string& fileName);
    // The set list from the assets.
    virtual SQuibSetColumns LoadQuibSets() const;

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
    // Forgets the toggles' last choice: a new match starts with both off.
    static void ResetToggleChoices();

    // --- Queries ---
    CGame* GetTargetGame() const { return m_pTargetGame; }
    int GetSide() const { return m_Side; }
    const RectStruct& GetPlayArea() const { return m_PlayArea; }
    CBasePositionableObject& GetRoot() { return m_Root; }
    CDynamicScroller* GetScroller() const { return m_pScroller; }
    CToggleButton* GetCamoToggle() const { return m_pCamoToggle; }
    CToggleButton* GetRegenToggle() const { return m_pRegenToggle; }
    CSpriteButton* GetPrevPageButton() const { return m_pPrevPageButton; }
    CSpriteButton* GetNextPageButton() const { return m_pNextPageButton; }
    // Every quib button of the scroller, column by column, upper slot first.
    std::vector<CQuibButton*> GetQuibButtons() const;
    const std::vector<std::pair<CTextObject*, float>>& GetIncomeTexts() const { return m_IncomeTexts; }
    bool IsHoldToRepeat() const { return m_bHoldToRepeat; }
    const CQuibSendRepeater& GetRepeater() const { return m_Repeater; }
    CQuibButton* GetHeldButton() const { return m_pHeldButton; }

    // --- The tutorial's filters ---
    // Non-zero: only the set of this "Type" may be sent, and the scroller cannot be dragged.
    uint32_t m_uAllowedQuibSetType = 0;
    // Not empty: only the button of exactly this name is handled.
    std::string m_sAllowedButtonName;

protected:
    // The item of column i of the set list: the "Top" set's button at top and the "Bottom" set's
    // at bottom, listening as hold-to-repeat asks. A slot without a set stays empty.
    CQuibButtonScrollerItem* BuildSetItem(const SQuibSetColumns& columns, size_t i, CVec2 top, CVec2 bottom);
    // The camo and regrow toggles on the parent, locked until the rules' rounds, heard on a click;
    // the layout places them and their labels.
    void BuildToggles(CBasePositionableObject& parent);
    // A page arrow named "PrevPage" or "NextPage" on the parent, heard on a click.
    CSpriteButton* BuildPageButton(const char* name, const char* sprite, CVec2 position,
                                   CBasePositionableObject& parent);
    // The font of every layout's buttons and labels.
    std::shared_ptr<CFont> GetLayoutFont() const;

    RectStruct m_PlayArea;
    int m_Side = 1;
    CGame* m_pTargetGame = nullptr;
    CDynamicScroller* m_pScroller = nullptr;                   // below the root
    CSpriteButton* m_pPrevPageButton = nullptr;                // below the root, built by the layout
    CSpriteButton* m_pNextPageButton = nullptr;                // below the root, built by the layout
    CToggleButton* m_pCamoToggle = nullptr;                    // below the root, built by the layout
    CToggleButton* m_pRegenToggle = nullptr;                   // below the root, built by the layout
    bool m_bIncomeView = false;                                // buttons show income changes, not costs
    const SSpriteInfo* m_pNormalBackground = nullptr;          // set by the layout
    const SSpriteInfo* m_pExpensiveBackground = nullptr;       // set by the layout
    CBasePositionableObject* m_pIncomeTextContainer = nullptr; // set by the layout
    std::vector<std::pair<CTextObject*, float>> m_IncomeTexts; // oldest first, with their age

private:
    // Sends the held button's set once more, as a click would.
    bool SendHeld();
    // The set of a quib button when the tutorial's set filter lets it through.
    bool PassesSetFilter(const SQuibSetInfo& set) const;

    static uint32_t s_AssaultQuibWaveID;
    static uint32_t s_SelfAssaultQuibWaveID;

    bool m_bHoldToRepeat = false; // the server setting when the screen was built
    CQuibSendRepeater m_Repeater;
    CQuibButton* m_pHeldButton = nullptr;
};
