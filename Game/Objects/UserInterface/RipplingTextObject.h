#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/ExplodedTextObject.h"

class CGameSystemPointers;
class CTransitions;

// A word whose letters swell and shrink one after the other, a wave running through it for ever.
// Each letter has a tween in the game's shared transition table; all tweens last equally long, so
// the letters finish together and the wave restarts in step. Set the text and the values, then
// SetUpTransitions and StartTransitions.
class CRipplingTextObject : public CExplodedTextObject
{
public:
    explicit CRipplingTextObject(CGameSystemPointers* pointers);
    CRipplingTextObject(CGameSystemPointers* pointers, const CVec2& position, const std::shared_ptr<CFont>& font,
                        const std::string& text);
    CRipplingTextObject(CGameSystemPointers* pointers, const std::shared_ptr<CFont>& font, const std::string& text);
    // Takes its tweens out of the shared table.
    ~CRipplingTextObject() override;

    // --- Settings (take effect at the next SetUpTransitions) ---
    void SetDefaultValues();
    void SetTimeValues(float cycle, float hold, float delay, float grow, float shrink);
    void SetScaleValues(float peak);

    // --- Tweens ---
    // Rebuilds the letters and one paused tween per letter.
    void SetUpTransitions();
    void StartTransitions();
    // The letters keep the scale they have.
    void StopTransitions();

    // --- Per frame (after the shared table has been advanced) ---
    // Scales each letter by its running tween and restarts the wave when the first tween ends.
    void Process(const SGameTime& time) override;

    // --- Queries ---
    // One id per letter, in letter order.
    const std::vector<int32_t>& GetTweenIds() const { return m_tweenIds; }

private:
    void DeleteTransitions();

    CTransitions* m_pTransitions = nullptr; // the game's shared table
    std::vector<int32_t> m_tweenIds;
    float m_fCycleTime = 2.0f;   // seconds
    float m_fEndHold = 0.5f;     // seconds
    float m_fLetterDelay = 0.1f; // seconds between neighbouring letters' starts
    float m_fPeakScale = 1.2f;
    float m_fRestScale = 1.0f;
    float m_fGrowTime = 0.1125f;   // seconds
    float m_fShrinkTime = 0.1125f; // seconds
};
