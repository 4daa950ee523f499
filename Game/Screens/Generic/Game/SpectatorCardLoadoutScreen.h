#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/CardHandChangedEvent.h"
#include "Game/Screens/Generic/Game/SpectatorTowerLoadoutScreen.h"

class CBattleCardDisplayItem;
class CDebugCircle;
class CStateObject;
class CTransitionHelper;
class CTransitions;
struct SBattleCardInfo;

// The card loadout is opened with the same record as the tower loadout.
struct SSpectatorCardLoadoutData : public SSpectatorTowerLoadoutData
{
};

// One change of a hand slot waiting for the slot's slide-in to end.
struct SNextCardInfo
{
    std::string card;
    bool locked = false;
    float reportTime = 0.0f; // the watched side's match time when the change arrived
};

// Under each watched player's half of a card battle: a mirror of the player's hand of five cards,
// their towers' abilities and up to three boosts. Every reported change of a hand slides the new
// card in with a burst (or, for a trashed slot, a smoke puff and a pie that fills while the slot is
// locked); the cards' overlays follow the watched side's game every frame. The spectator cannot
// act through it. The hand reports are heard from Init until Uninit.
class CSpectatorCardLoadoutScreen : public CSpectatorTowerLoadoutScreen,
                                    public CObserver<CCardHandChangedEvent0>,
                                    public CObserver<CCardHandChangedEvent1>
{
public:
    static constexpr size_t kSlots = 5;
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kRevealSeconds = 0.5f;
    static constexpr float kPieRadius = 10.0f;

    explicit CSpectatorCardLoadoutScreen(CGameSystemPointers* pointers);
    ~CSpectatorCardLoadoutScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;

    void HandleEvent(CCardHandChangedEvent0* event, bool& handled) override;
    void HandleEvent(CCardHandChangedEvent1* event, bool& handled) override;

    // A side's hand, abilities and boosts.
    void FillColumn(unsigned int side) override;
    CDynamicScroller* CreateAbilityScroller(unsigned int side) override;
    virtual CBasePositionableObject* CreateBoostButtons(unsigned int side);

    // --- The hands ---
    void CreateCardHand(unsigned int side);
    // Queues a change for every slot whose card differs from the one shown.
    void UpdateCardHand(unsigned int side, const std::vector<std::string>& cards, const std::vector<bool>& locked);
    void UpdateCardAvailability(unsigned int side, long slot);
    // The pie's growth as a lock ends: t runs from 0 (three times its size) to 1 (its size).
    void UpdateCardLockTimer(unsigned int side, long slot, float t);
    void SetCardLocked(unsigned int side, long slot, bool locked);

    // --- Queries ---
    CBattleCardDisplayItem* GetCard(unsigned int side, long slot) const;
    CBattleCardDisplayItem* GetDimmedCard(unsigned int side, long slot) const;
    // Whether the slot shows its lock view (the dimmed copy with the pie).
    bool IsLockShown(unsigned int side, long slot) const;
    CDebugCircle* GetPie(unsigned int side, long slot) const;
    float GetRevealTimer(unsigned int side, long slot) const;
    size_t GetPendingCount(unsigned int side, long slot) const;
    bool IsSlideRunning(unsigned int side, long slot) const;
    CTransitionHelper* GetSequencer() const { return m_pSequencer.get(); }

private:
    struct SSlot
    {
        CBattleCardDisplayItem* card = nullptr; // in the tree
        std::deque<SNextCardInfo> pending;
        int slideGroup = -1;
        CStateObject* mask = nullptr;    // draws the pie into the stencil; in the tree
        CStateObject* closing = nullptr; // switches the stencil test off again; in the tree
        CDebugCircle* pie = nullptr;     // child of the mask
        CBasePositionableObject* dimHolder = nullptr;
        CBattleCardDisplayItem* dimmed = nullptr; // child of the dim holder
        float revealTimer = -1.0f;
    };
    struct SSide
    {
        std::array<SSlot, kSlots> slots;
        bool built = false;
    };

    SSlot* FindSlot(unsigned int side, long slot);
    const SSlot* FindSlot(unsigned int side, long slot) const;
    // A hand report: five cards, else it is refused.
    void HandleHand(int side, const std::vector<std::string>& cards, const std::vector<bool>& locked);
    void BuildSlot(unsigned int side, size_t index, CBasePositionableObject* hand);
    void ApplyPending(unsigned int side, size_t index);
    const SBattleCardInfo* FindCard(const std::string& id) const;
    float GetLockSeconds(unsigned int side) const;
    int NewGroupId();

    std::unique_ptr<CTransitions> m_pTweens;
    std::unique_ptr<CTransitionHelper> m_pSequencer;
    std::array<SSide, 2> m_Sides;
};
