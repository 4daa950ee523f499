#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"

class CGameSystemPointers;
class CTextObject;
struct SGameTime;

// The store button of the menus. Each frame it works out what to advertise (a sale, a medallion
// or energy boost, the club's double medallions, or just the store) and redraws its decorations,
// children of its face, only when that changed. The owning screen handles its presses.
class CStoreButton : public CSpriteChangeButton
{
public:
    CStoreButton(CGameSystemPointers* pointers, CInput* input, const std::string& name, CVec2 position,
                 SSpriteInfo* frame, const std::string& sound, bool scaleOnPress);
    ~CStoreButton() override;

    // Re-evaluates the badges and redraws when they changed, or always when forced.
    void Update(bool force);
    // Update(false).
    void Process(const SGameTime& time) override;

    // --- What was drawn last ---
    // How many times the decorations were rebuilt.
    int GetUpdateCount() const { return m_iUpdates; }
    // The badge layout file; empty for none.
    const std::string& GetBadgeLayout() const { return m_sDrawnBadge; }
    // The text on the badge ("SALE!", "x2"); empty for none.
    std::string GetBadgeText() const;
    int32_t GetDrawnMultiplier() const { return m_iDrawnMultiplier; }
    bool IsDrawnSale() const { return m_bDrawnSale || m_bDrawnGeneralSale; }
    bool IsDrawnMedallionMultiplier() const { return m_bDrawnMedallionMultiplier; }
    bool IsDrawnEnergyMultiplier() const { return m_bDrawnEnergyMultiplier; }
    bool HasStoreIcon() const { return m_pIcon != nullptr; }
    const CBasePositionableObject* GetIcon() const { return m_pIcon; }
    CTextObject* GetLabel() const { return m_pLabel; }

    // Set by the creating screen: a plain button shows only its label.
    bool plainMode = false;

private:
    void Redraw();

    bool m_bDrawnPlainMode = false;
    bool m_bDrawnSale = false;
    bool m_bDrawnGeneralSale = false;
    bool m_bDrawnClub = false;
    bool m_bDrawnMedallionMultiplier = false;
    bool m_bDrawnEnergyMultiplier = false;
    int32_t m_iDrawnMultiplier = 1;
    std::string m_sDrawnBadge;
    CGameSystemPointers* m_pGamePointers = nullptr;
    int m_iUpdates = 0;
    // Decorations, children of the face; rebuilt together.
    CBasePositionableObject* m_pIcon = nullptr;
    CTextObject* m_pBadgeText = nullptr;
    CTextObject* m_pLabel = nullptr;
};
