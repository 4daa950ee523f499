#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"

class CFont;
class CQuib;
class CQuibFactory;
class CTextObject;
class CTextureManager;
struct SQuibSetInfo;

// The button of one quib set: the set's quib, count and cost, or while the set is locked a
// padlock and the round it unlocks at. Its screen moves it between available, too expensive and
// locked; the texts and the quib are children of the button.
class CQuibButton : public CSpriteButton
{
public:
    CQuibButton(CInput* input, const std::string& name, CTextureManager* textures, SQuibSetInfo* set,
                CQuibFactory* quibs, std::shared_ptr<CFont> textFont, std::shared_ptr<CFont> costFont);
    ~CQuibButton() override;

    // --- Looks ---
    // The padlock and the unlock round in place of the quib, count and cost.
    void Lock();
    // The quib, count and cost in place of the padlock and unlock round.
    void Unlock();
    void HideCostAndCount();
    // "$999" below a thousand, "$1.0K" from there on.
    void UpdateCost(float cost);
    // "+$2", "-$0.5"; the colour stays as built.
    void UpdateIncomeChange(float change);
    void UpdateUnlockRound(uint32_t round);

    // --- Per frame ---
    // The background alone, then the quib, padlock and texts, each only while visible.
    void Draw(bool drawChildren) override;
    // The button's own node only: the shown quib stays still.
    void Process_r(const SGameTime& time) override;

    // The scale that fits a quib of the height into a box of the height: taller than 1.1 boxes
    // shrinks to 1.1 boxes, anything smaller keeps 1.
    static float FitQuibScale(float quibHeight, float boxHeight);
    // The cost text's x-scale that keeps it inside the box, a point from either edge.
    static float FitCostScale(float textWidth, float boxWidth);
    static constexpr float kCostMargin = 1.0f;
    // The count's place in the box's upper left corner, and its size.
    static constexpr float kCountInset = 1.0f;
    static constexpr float kCountScale = 0.8f;

    // --- Queries ---
    SQuibSetInfo* GetSet() const { return m_pSet; }
    CQuib* GetQuib() const { return m_pQuib; }
    CSprite* GetPadlock() const { return m_pPadlock; }
    CTextObject* GetCountText() const { return m_pCountText; }
    CTextObject* GetCostText() const { return m_pCostText; }
    CTextObject* GetIncomeText() const { return m_pIncomeText; }
    CTextObject* GetUnlockRoundText() const { return m_pUnlockRoundText; }
    bool IsRepeatable() const { return m_bRepeatable; }

    // 0 available, 1 too expensive, 3 locked (eQuibSetAvailability); kept by the screen.
    uint32_t m_uAvailability = 3;

private:
    SQuibSetInfo* m_pSet = nullptr;
    CQuib* m_pQuib = nullptr;                  // child of the button; null when the factory had none
    CSprite* m_pPadlock = nullptr;             // child of the button
    CTextObject* m_pCountText = nullptr;       // child of the button
    CTextObject* m_pCostText = nullptr;        // child of the button
    CTextObject* m_pIncomeText = nullptr;      // child of the button
    CTextObject* m_pUnlockRoundText = nullptr; // child of the button
    bool m_bRepeatable = false;
};
