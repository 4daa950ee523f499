#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Objects/UserInterface/TowerTileTexts.h"

class CEventManager;
class CFont;
class CGameSystemPointers;
class CSprite;
class CTextObject;
class CTowerManager;
struct SSpriteInfo;

// One tile of a tower row: a tower type's box, icon, price, how many the player holds and what a
// capped type has left. The owner decides availability and writes it in; the tile colours or
// hides its price by it, keeps its counts current, turns into its alternative type when the player
// runs out of its own, and, when asked, follows the side's towers for a one-per-map type.
class CTowerSelectionButtons : public CBaseScrollerItem,
                               public CObserver<CTowerSpawnedEvent>,
                               public CObserver<CTowerRemovedEvent>
{
public:
    enum ePaymentKind : int
    {
        ePayment_Money = 0,
        ePayment_Energy = 1,
        ePayment_InventoryOnly = 2,
    };

    // Each sprite is built only when its record is given; the texts only with a font.
    CTowerSelectionButtons(uint64_t type, const SSpriteInfo* unavailableMark, const SSpriteInfo* icon,
                           const SSpriteInfo* box, const SSpriteInfo* energyIcon, const std::string& towerName,
                           const std::string& iconName, const std::shared_ptr<CFont>& font, bool hideHeldCount);
    ~CTowerSelectionButtons() override;

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    void Draw(bool children) override;
    // Shows a money price (or, for an energy tile, its energy cost).
    void UpdateCost(int price);

    // --- Following the side's towers ---
    void ListenForTowerEvents(CEventManager* events);
    // May place only while the side has no tower of the type.
    void RefreshAllowPlacement(const CTowerManager* towers);
    // A spectator's tile: a placeholder until the watched side places the type.
    void SetupLiveReplayMode(const SSpriteInfo* placeholder, CEventManager* events);
    void DrawOverlay() {}
    void HandleEvent(CTowerSpawnedEvent* event, bool& handled) override;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;

    // --- Queries ---
    uint32_t GetAmountInProfileInventory() const;
    uint32_t GetAmountInGameInventory() const;
    CSprite* GetIconSprite() const { return m_pIconSprite; }
    CSprite* GetBoxSprite() const { return m_pBoxSprite; }
    CSprite* GetUnavailableMark() const { return m_pUnavailableMark; }
    CSprite* GetEnergyIcon() const { return m_pEnergyIcon; }
    CTextObject* GetCostText() const { return m_pCostText; }
    CTextObject* GetHeldCountText() const { return m_pHeldCountText; }
    CTextObject* GetAllowanceText() const { return m_pAllowanceText; }
    const std::string& GetCostString() const { return m_Texts.GetCostText(); }
    const std::string& GetHeldCountString() const { return m_HeldCount; }
    const std::string& GetAllowanceString() const { return m_Allowance; }

    // --- Open to the owner ---
    CGameSystemPointers* m_pGamePointers = nullptr;
    const SSpriteInfo* m_pIconRecord = nullptr;
    const SSpriteInfo* m_pAltIconRecord = nullptr;
    uint64_t m_TowerType = 0;
    uint64_t m_AltType = 0; // replaces the type when the player holds none of it
    std::string m_TowerName;
    std::string m_IconName;
    std::string m_AltIconName;
    int m_Availability = CTowerTileTexts::eUndecided;
    bool m_bAutoPlace = false;
    const SSpriteInfo* m_pNormalIcon = nullptr; // looked up once by the tower panel
    const SSpriteInfo* m_pGreyedIcon = nullptr;
    int m_PaymentKind = ePayment_Money;
    uint64_t m_EnergyCost = 0;
    bool m_bIgnoreTowerEvents = true;
    bool m_bMayPlace = true; // false while a one-per-map type stands on the side's map
    bool m_bHideHeldCount = false;
    bool m_bLiveReplay = false;

protected:
    void _DeleteChildrenInternal() override;

private:
    // Turns into the alternative type when only that one is held.
    void SwapToAlternativeIfOutOfStock();
    void UpdateHeldCount();
    void UpdateAllowance();

    CSprite* m_pUnavailableMark = nullptr;
    CSprite* m_pIconSprite = nullptr;
    CSprite* m_pPlaceholderIcon = nullptr;
    CSprite* m_pEnergyIcon = nullptr; // child of the icon sprite
    CSprite* m_pBoxSprite = nullptr;
    CTextObject* m_pCostText = nullptr;
    CTextObject* m_pHeldCountText = nullptr;
    CTextObject* m_pAllowanceText = nullptr;
    CTowerTileTexts m_Texts;
    std::string m_HeldCount = "?";
    std::string m_Allowance = "?";
};
