#pragma once

#include <cstdint>
#include <string>

class CBaseFileIO;
class CGameSystemPointers;
class CStoreInterface;

// One product of "Assets/JSON/premium_items.json" as the store's popups show it, read from the file
// itself. The cost is the store's price text when the platform's store has a non-empty one.
struct SCatalogueOffer
{
    std::string m_ProductID;
    std::string m_Name;
    std::string m_Description;
    std::string m_SubName;
    std::string m_Icon;
    std::string m_Cost;
    int32_t m_TimeLimit = 0;
    std::string m_CurrencyCode; // the store record's, when it has one
    bool m_bFound = false;
    bool m_bStorePrice = false; // the cost came from the store

    // The first item of the file with the product id. A key of the wrong type is logged with the
    // reader's message and the offer holds what was read before it; an unknown id gives an empty
    // offer.
    static SCatalogueOffer Read(CBaseFileIO* fileIO, CStoreInterface* store, const std::string& productId);

    // The price as the store's labels show it: the store's text after its currency's sign, written
    // once; the catalogue's cost when the store has no price.
    std::string PriceText(CGameSystemPointers* pointers) const;
    // The description with each "%s" of the catalogue's text filled with the price and each "%%"
    // made a percent sign; the text is never used as a format.
    std::string DescriptionWithPrice(const std::string& price) const;
};
