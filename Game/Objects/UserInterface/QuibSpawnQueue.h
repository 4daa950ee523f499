#pragma once

#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Events/QuibWaveQueueChanged.h"

class CGame;
class CGameSystemPointers;
class CQuibWave;
class CTextObject;
struct SSpriteInfo;

// The HUD's vertical strip of the waves queued on one side's game: in a card match a mini card per
// wave that came from a card, with the quibs still to come; otherwise a queue button per wave, the
// one spawning now in the red box. Rebuilt on every change of the queue.
class QuibSpawnQueue : public CBasePositionableObject, public CObserver<CQuibWaveQueueChanged>
{
public:
    static constexpr size_t kMaxCards = 10;
    static constexpr size_t kMaxButtons = 5;
    static constexpr float kCardSpacing = 30.0f;
    static constexpr float kButtonSpacing = 38.0f;

    // One mini card of a queued card wave.
    class CardSpawnItem : public CBasePositionableObject
    {
    public:
        CardSpawnItem(uint32_t waveId, const CQuibWave* wave, CTextObject& countText);
        ~CardSpawnItem() override;

        // The count text shows the quibs the wave still has to spawn.
        void Process(const SGameTime& time) override;
        // Takes another wave (same or new id).
        void Update(const CQuibWave& wave);

        uint32_t GetWaveId() const { return m_uWaveId; }
        const CQuibWave* GetWave() const { return m_pWave; }
        CTextObject& GetCountText() const { return m_CountText; }

    private:
        uint32_t m_uWaveId;
        const CQuibWave* m_pWave; // owned by the round manager
        CTextObject& m_CountText; // inside the item's card
    };

    // Listens to the queue of the game's own event bus; shows nothing until the first change.
    QuibSpawnQueue(CGameSystemPointers& pointers, CGame& game);
    // Children go with the node.
    ~QuibSpawnQueue() override;

    void HandleEvent(CQuibWaveQueueChanged* event, bool& handled) override;
    // Rebuild the strip from the queued waves, in queue order.
    void AddQuibCards(const std::vector<const CQuibWave*>& waves);
    void AddQuibWaveButtons(const std::vector<const CQuibWave*>& waves);
    // The summed position of the last card item, or of the strip when there is none.
    CVec2 GetNewestItemXYConcat() const;

    const std::vector<CardSpawnItem*>& GetCardItems() const { return m_CardItems; }

private:
    CGameSystemPointers* m_pPointers;
    std::vector<CardSpawnItem*> m_CardItems;     // children, in queue order
    const SSpriteInfo* m_pBoxFrame = nullptr;    // "tower_thumbs_box"
    const SSpriteInfo* m_pRedBoxFrame = nullptr; // "tower_thumbs_box_red"
};
