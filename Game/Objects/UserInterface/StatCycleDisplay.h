#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Objects/Profile/PlayerStats.h"

class CFont;
class CTextObject;
class CTextureManager;
class CTransitions;

// A line under a player's name that shows one of the player's statistics at a time and moves to
// the next every 5 seconds of frame time (friend lists, invitations, the store's player rows).
// The display type chooses which statistics it cycles.
class CStatCycleDisplay : public CBasePositionableObject
{
public:
    // Seconds each statistic stays.
    static constexpr float kCycleSeconds = 5.0f;
    // The display type of the friend and invitation rows: wins, losses, best streak, battle score.
    static constexpr int32_t kPlayerRowType = 24;

    CStatCycleDisplay(CTransitions* transitions, std::shared_ptr<CFont> font, CTextureManager* textures);
    ~CStatCycleDisplay() override;

    // --- Set-up ---
    // Chooses the statistics; an unknown type is logged and keeps the current one.
    void SetDisplayType(int32_t type);
    // The record shown; its items are rebuilt at the next Process.
    void SetStats(const SPlayerStats& stats);
    // Alpha of every line.
    void SetAlphaf_r(float alpha);

    // --- Per frame ---
    // Rebuilds the items when asked to, then moves on every kCycleSeconds.
    void Process(const SGameTime& time) override;

    // --- Queries ---
    int32_t GetDisplayType() const { return m_iDisplayType; }
    size_t GetItemCount() const { return m_Items.size(); }
    size_t GetCurrentIndex() const { return m_uCurrent; }
    // The line shown now; empty before the first rebuild.
    std::string GetCurrentText() const;

    // Set by SetStats and SetDisplayType; the next Process rebuilds the lines.
    bool m_bRefresh = true;

private:
    void RebuildItems();
    void ShowCurrent();

    CTransitions* m_pTransitions = nullptr;
    CTextureManager* m_pTextures = nullptr;
    std::shared_ptr<CFont> m_pFont;
    int32_t m_iDisplayType = kPlayerRowType;
    SPlayerStats m_Stats{""};
    std::vector<CTextObject*> m_Items; // children
    size_t m_uCurrent = 0;
    float m_fTimer = 0.0f;
    float m_fAlpha = 1.0f;
};
