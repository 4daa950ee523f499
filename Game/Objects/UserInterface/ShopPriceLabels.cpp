#include "Game/Objects/UserInterface/ShopPriceLabels.h"

#include <limits>
#include <memory>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"

namespace
{
const SProductInfo* StoreRecord(const SItemCostData& item, CGameSystemPointers* pointers)
{
    if (pointers == nullptr || pointers->m_pStoreInterface == nullptr || item.m_StoreProductID.empty())
        return nullptr;
    return pointers->m_pStoreInterface->GetProductInfo(item.m_StoreProductID);
}

std::shared_ptr<CFont> Font(CGameSystemPointers* pointers, const char* name)
{
    return pointers != nullptr && pointers->m_pFontManager != nullptr ? pointers->m_pFontManager->GetFont(name)
                                                                      : nullptr;
}

// The displays count in signed 64 bits: larger amounts show as the largest they can.
long long Shown(uint64_t value)
{
    constexpr uint64_t largest = static_cast<uint64_t>(std::numeric_limits<long long>::max());
    return static_cast<long long>(value > largest ? largest : value);
}
} // namespace

namespace NShop
{
std::string GetItemCost(const SItemCostData& item, CGameSystemPointers* pointers)
{
    const SProductInfo* record = StoreRecord(item, pointers);
    if (record == nullptr || record->m_sPrice.empty())
        return item.m_Cost;
    const std::string symbol = fw_get_currency_string_by_code(record->m_sCurrencyCode);
    if (symbol.empty() || record->m_sPrice.find(symbol) != std::string::npos)
        return record->m_sPrice;
    return symbol + record->m_sPrice;
}

std::string GetItemCurrency(const SItemCostData& item, CGameSystemPointers* pointers)
{
    const SProductInfo* record = StoreRecord(item, pointers);
    return record != nullptr ? fw_get_currency_string_by_code(record->m_sCurrencyCode) : std::string();
}

CBasePositionableObject* CreateRewardValueDisplay(CValueDisplay::eValueDisplayType type, uint64_t baseValue,
                                                  uint64_t value, CGameSystemPointers* pointers, bool large)
{
    auto* result = new CBasePositionableObject();
    auto* shown =
        new CValueDisplay(Shown(value), Font(pointers, large ? "vudadure_30_yellow_grey_stroke" : "vudadure_24"),
                          pointers, SPRITE_ALIGNMENT_CENTRE, static_cast<SPRITE_ALIGNMENT>(1), type, "", "", false);
    shown->SetParent(result);
    shown->SetScale(1.1f);
    shown->SetScaleText(large ? 0.8f : 1.0f);
    shown->SetScaleIcon(large ? 0.8f : 1.0f);
    if (baseValue < value)
    {
        auto* base =
            new CValueDisplay(Shown(baseValue), Font(pointers, "vudadure_20"), pointers, SPRITE_ALIGNMENT_CENTRE,
                              SPRITE_ALIGNMENT_CENTRE, CValueDisplay::VALUE_DISPLAY_PLAIN, "", "", false);
        base->SetParent(result);
        base->SetXY(0.0f, -14.0f);
        SSpriteInfo* line = pointers != nullptr && pointers->m_pTextureManager != nullptr
                                ? pointers->m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "crossed_out")
                                : nullptr;
        if (line != nullptr)
            base->AddForegroundSprite(line, CVec2(0.0f, 0.0f));
        base->SetUseDigitalGrouping(true, true);
    }
    return result;
}
} // namespace NShop
