#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Screens/Generic/Menu/Store/CatalogueOffer.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CTextObject;
class IButtonDelegate;

// The time-limited starter pack offer the advertising handler opens.
struct SStarterPackPopupData : public IScreenData
{
    IButtonDelegate* m_pButtonDelegate = nullptr; // told of every press first; may be null
    std::string m_ProductID;                      // a name of the in-app product table
    std::string m_LayoutFile;                     // the background, under "Assets/JSON/UILayout/"
    std::string m_Title;
    std::string m_DescriptionFormat; // "%llu" medallions, then "%llu" energy
    bool m_IsClubPack = false;       // the amounts swap sides
    CVec2 m_MedallionOffset;
    CVec2 m_EnergyOffset;
};

// "StarterPackPopup": one starter pack with its amounts (base amounts crossed out and a badge when
// live events raise them), a countdown from the moment the player first saw the offer, "BUY NOW!"
// and "LATER!". It closes once the profile records the purchase. Main thread only.
class CStarterPackPopup : public CPopupScreenBase, public CScreenDataReceiver<SStarterPackPopupData>
{
public:
    // What a live event makes of one amount.
    struct SBoost
    {
        uint64_t m_uDefault = 0;
        uint64_t m_uCalculated = 0;
        // The base amount is crossed out and the badge shown.
        bool IsBoosted() const { return m_uDefault < m_uCalculated; }
        // calculated / default in whole numbers; 0 without a default.
        uint64_t Multiplier() const { return m_uDefault == 0 ? 0 : m_uCalculated / m_uDefault; }
    };

    explicit CStarterPackPopup(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    // Slides in; a popup opened without its data closes at once instead.
    void Show() override;
    void Uninit() override;
    // Starts the countdown at the first frame with server time; closes once the pack is owned.
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // "Offer Ends: %id %ih %im" for the seconds left (truncated), "LAST CHANCE!" below zero.
    static std::string CountdownText(int64_t secondsLeft);

    // --- Queries ---
    const SCatalogueOffer& GetOffer() const { return m_Offer; }
    // The countdown's text; empty when the offer has no time limit.
    std::string GetCountdownText() const;
    const SBoost& GetMedallions() const { return m_Medallions; }
    const SBoost& GetEnergy() const { return m_Energy; }
    // The energy badge's layout file; empty when energy is not boosted.
    const std::string& GetEnergyBadgeLayout() const { return m_sEnergyBadgeLayout; }
    // The medallion badge's layout file; empty when medallions are not boosted.
    const std::string& GetMedallionBadgeLayout() const { return m_sMedallionBadgeLayout; }
    const std::string& GetAmountsText() const { return m_sAmountsText; }

private:
    // Closes and refreshes the events panel.
    void CloseOffer();
    // The amounts, crossed-out base amounts and badges of medallions and energy.
    void AddAmounts(const SStarterPackPopupData& data, float backgroundHeight);

    SCatalogueOffer m_Offer;
    IButtonDelegate* m_pButtonDelegate = nullptr;
    bool m_bHasData = false;
    CTextObject* m_pCountdownText = nullptr; // under the root; null without a time limit
    SBoost m_Medallions;
    SBoost m_Energy;
    std::string m_sMedallionBadgeLayout;
    std::string m_sEnergyBadgeLayout;
    std::string m_sAmountsText;
};
