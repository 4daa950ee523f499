#include "Game/Screens/Generic/Menu/Store/CatalogueOffer.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/UserInterface/ShopPriceLabels.h"

SCatalogueOffer SCatalogueOffer::Read(CBaseFileIO* fileIO, CStoreInterface* store, const std::string& productId)
{
    SCatalogueOffer offer;
    offer.m_ProductID = productId;
    // 1 and 2. The first item of the id.
    CJSONWrapper json(fileIO);
    const JSONObject file = json.ReadObject(CPremiumItemsManager::kFileName, false);
    try
    {
        JSON_PropertyReader reader;
        reader.m_pObject = &file;
        JSONArray items;
        reader.Read(items, "Items");
        for (const JSONValue& element : items)
        {
            if (!element.is_object())
                throw JSON_PropertyException("Items", "holds an item that is not an object");
            JSON_PropertyReader item;
            item.m_pObject = element.get_ptr<const JSONObject*>();
            std::string id;
            item.Read(id, "ProductID");
            if (id != productId)
                continue;
            offer.m_bFound = true;
            item.m_bOptional = true;
            item.Read(offer.m_Name, "Name");
            item.Read(offer.m_Description, "Description");
            item.Read(offer.m_SubName, "SubName");
            item.Read(offer.m_Icon, "Icon");
            item.Read(offer.m_TimeLimit, "TimeLimit");
            item.Read(offer.m_Cost, "Cost");
            break;
        }
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("%s: %s", CPremiumItemsManager::kFileName, error.what());
    }
    // 3. The store's price, when it has one.
    const SKesh5Product* row = FindProductByName(productId);
    const SProductInfo* record = row != nullptr && store != nullptr ? store->GetProductInfo(row->platformId) : nullptr;
    if (record != nullptr)
    {
        offer.m_CurrencyCode = record->m_sCurrencyCode;
        if (!record->m_sPrice.empty())
        {
            offer.m_Cost = record->m_sPrice;
            offer.m_bStorePrice = true;
        }
    }
    return offer;
}

std::string SCatalogueOffer::PriceText(CGameSystemPointers* pointers) const
{
    SItemCostData priced;
    priced.m_ProductID = m_ProductID;
    const SKesh5Product* row = FindProductByName(m_ProductID);
    priced.m_StoreProductID = row != nullptr ? row->platformId : std::string();
    priced.m_Cost = m_Cost;
    return NShop::GetItemCost(priced, pointers);
}

std::string SCatalogueOffer::DescriptionWithPrice(const std::string& price) const
{
    std::string filled;
    for (size_t i = 0; i < m_Description.size(); ++i)
    {
        if (m_Description[i] == '%' && i + 1 < m_Description.size() && m_Description[i + 1] == 's')
        {
            filled += price;
            ++i;
        }
        else if (m_Description[i] == '%' && i + 1 < m_Description.size() && m_Description[i + 1] == '%')
        {
            filled += '%';
            ++i;
        }
        else
            filled += m_Description[i];
    }
    return filled;
}
