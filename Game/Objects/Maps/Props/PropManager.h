#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/RoundSetEvent.h"
#include "Game/Events/RoundStartedEvent.h"

class CCompoundSprite;
class CGameSystemPointers;
class CSprite;
struct SGameTime;

// The animated decorations of one map side: one compound sprite from the side's ".props"
// layout. Each direct part is drawn in the map's passes its layer bits name; the main animation
// moves to a pose at every round event, so a map can change from round to round. The settings
// are custom variables of the layout's main animation.
class CPropManager : public CObserver<CRoundEndedEvent>,
                     public CObserver<CRoundSetEvent>,
                     public CObserver<CRoundStartedEvent>
{
public:
    // Layer bits of the map's drawing passes.
    enum eLayer : unsigned int
    {
        Layer_Underlay = 1,
        Layer_Background = 2,
        Layer_Midlay = 4,
        Layer_Overlay = 8,
        Layer_ScissoredUnderlay = 0x10,
        Layer_ObjectOverlay = 0x20,
    };

    // (start time, end time) of the animation span a round event plays.
    using tRoundAnimationTimeVec = std::vector<std::pair<float, float>>;
    // (time, (left, right)) of the scissored pass's clip.
    using tScissorKeys = std::vector<std::pair<float, std::pair<float, float>>>;

    CPropManager();
    ~CPropManager() override;
    CPropManager(const CPropManager&) = delete;
    CPropManager& operator=(const CPropManager&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers) { m_pSystemPointers = pointers; }

    // Loads the layout at the position and reads its settings; false without pointers or file.
    bool Load(const std::string& folder, const std::string& fileName, const CVec2& position);
    // The steps of Load.
    bool LoadMap(const std::string& folder, const std::string& fileName, const CVec2& position);
    void ExtractPropInfo();
    void ExtractAnimationSteps(const std::string& name, tRoundAnimationTimeVec& steps);
    void ExtractScissorAnimation();

    // Draws the parts whose layer bits share a bit with the pass.
    void Draw(unsigned int layers);
    void SetScissorArea();
    void Process(const SGameTime& time);
    static void RunCompoundLoopingAnimation_r(CCompoundSprite* part);

    void HandleEvent(CRoundEndedEvent* event, bool& handled) override;
    void HandleEvent(CRoundSetEvent* event, bool& handled) override;
    void HandleEvent(CRoundStartedEvent* event, bool& handled) override;

    // --- Queries ---
    CCompoundSprite* GetSprite() const { return m_pSprite.get(); }
    // The layer bits of a direct part; 0 for a part without an entry.
    unsigned int GetPartLayerBits(const CSprite* part) const;
    const tRoundAnimationTimeVec& GetRoundSteps() const { return m_RoundSteps; }
    const tRoundAnimationTimeVec& GetRoundStartSteps() const { return m_RoundStartSteps; }
    const tScissorKeys& GetScissorKeys() const { return m_ScissorKeys; }
    // The clip of the scissored pass at the main animation's time: (left, right), clamped to the
    // screen; (0, 0) without keys.
    std::pair<float, float> CalculateScissorArea() const;

private:
    // Moves the main animation to the start of the round's span and plays to its end.
    void PlayRoundStep(const tRoundAnimationTimeVec& steps, int round);

    CGameSystemPointers* m_pSystemPointers = nullptr;
    std::unique_ptr<CCompoundSprite> m_pSprite;
    std::map<const CSprite*, unsigned int> m_PartLayerBits;
    tRoundAnimationTimeVec m_RoundSteps;
    tRoundAnimationTimeVec m_RoundStartSteps;
    tScissorKeys m_ScissorKeys;
};
