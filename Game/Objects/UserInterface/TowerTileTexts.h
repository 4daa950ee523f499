#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Framework/NewFramework/Math/Types/RGBA.h"

// The texts of a tower tile in the tower row: its money price, coloured or hidden by the
// availability state its owner writes, and the held count, capped. The price text is rebuilt
// only when the price changes, from a last price of 0, so a first price of 0 keeps "?".
class CTowerTileTexts
{
public:
    // Availability states written by the tile's owner.
    enum eAvailability : int
    {
        eAvailable = 0,
        eNotAvailable = 1, // price in red
        eNotAllowed = 2,   // price hidden
        eHidden = 3,       // price hidden
        eUndecided = 4,
    };
    static constexpr uint32_t kHeldCountCap = 50;

    void UpdateCost(int price)
    {
        if (price == m_LastCost)
            return;
        m_LastCost = price;
        char text[24];
        std::snprintf(text, sizeof(text), "$%d", price);
        m_CostText = text;
    }
    // An energy price is shown as given; it does not touch the last money price.
    void SetCostText(const std::string& text) { m_CostText = text; }
    void SetAvailability(int state) { m_Availability = state; }

    const std::string& GetCostText() const { return m_CostText; }
    bool IsCostShown() const { return m_Availability != eNotAllowed && m_Availability != eHidden; }
    CRGBA GetCostColour() const
    {
        return m_Availability == eNotAvailable ? CRGBA(255, 0, 0, 255) : CRGBA(255, 255, 255, 255);
    }
    // "50+" past the cap, else the count.
    static std::string FormatHeldCount(uint32_t count)
    {
        char text[24];
        if (count > kHeldCountCap)
            std::snprintf(text, sizeof(text), "%u+", kHeldCountCap);
        else
            std::snprintf(text, sizeof(text), "%u", count);
        return text;
    }

private:
    std::string m_CostText = "?";
    int m_LastCost = 0;
    int m_Availability = eUndecided;
};
