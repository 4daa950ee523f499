#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CSprite;
class CTextureManager;
struct SGameTime;
struct SSpriteInfo;

// The pop bursts of one side, from a fixed pool: a burst shows for one drawn frame where a quib
// popped, and while a cash-per-pop bonus is active a bounty icon rises from it and fades out.
// Main thread only.
class CPopManager
{
public:
    static constexpr float kPopTime = 0.1f;    // seconds
    static constexpr float kBountyTime = 0.4f; // seconds
    static constexpr unsigned kMaxBountyAmount = 4;

    // One effect of the pool.
    struct SPopSlot
    {
        std::unique_ptr<CSprite> pop;
        std::unique_ptr<CSprite> bounty; // hidden until bounties are shown
        float timer = 0.0f;              // seconds
        bool active = false;
    };

    // Looks up the frames (none without a texture manager) and makes count slots.
    CPopManager(CTextureManager* textures, unsigned count);
    ~CPopManager();
    CPopManager(const CPopManager&) = delete;
    CPopManager& operator=(const CPopManager&) = delete;

    // Shows a pop at the position; dropped when every slot is busy.
    void CreatePop(const CVec2& position);
    // Fades and retires the bounty icons.
    void Process(const SGameTime& time);
    // Draws the active slots; a pop shows for one drawn frame.
    void Draw();
    // Marks every slot inactive.
    void Reset();
    // The first inactive slot, or null.
    SPopSlot* FindEmptySlot();

    // The bounty amount, capped at 4; 0 hides the icons.
    void SetBountyAmount(unsigned amount);
    void ChangeBountyAmount(int delta);
    unsigned GetBountyAmount() const { return m_BountyAmount; }
    bool AreBountiesShown() const { return m_bBountiesShown; }
    const SSpriteInfo* GetCurrentBountyFrame() const { return m_pCurrentBountyFrame; }
    const std::vector<SPopSlot>& GetSlots() const { return m_Slots; }

private:
    // A slot that went inactive lowers the search's start to it.
    void NoteFreed(size_t place) { m_FirstMaybeFree = std::min(m_FirstMaybeFree, place); }

    std::vector<SPopSlot> m_Slots;
    // Every slot before this one is active: a late game pops thousands of quibs between draws,
    // each of which would otherwise test every busy slot again.
    size_t m_FirstMaybeFree = 0;
    bool m_bBountiesShown = false;
    unsigned m_BountyAmount = 0;
    std::array<SSpriteInfo*, kMaxBountyAmount> m_BountyFrames{};
    SSpriteInfo* m_pCurrentBountyFrame = nullptr;
};
