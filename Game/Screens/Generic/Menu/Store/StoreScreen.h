#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/QuibsBaseScreen.h"

// The store's item tags: the tag at position j (from 1) of the list is the bit 1 << (j - 1).
namespace StoreTags
{
enum eStoreTag : uint64_t
{
    AD = 0x1,
    IAP = 0x2,
    CLUB = 0x4,
    MEDALLIONS = 0x8,
    ENERGY = 0x10,
    TOGGLE = 0x20,
    INVENTORY = 0x40,
    TOWER = 0x80,
    QUIB = 0x100,
    SPECIAL = 0x200,
    CLAN = 0x400,
    PACK = 0x800,
    COSMETIC = 0x1000,
    SKIN = 0x2000,
    CHAT = 0x4000,
    DECAL = 0x8000,
    PROFILE = 0x10000,
    POWERS = 0x20000,
    ALL = 0x40000,
};
} // namespace StoreTags

// What the store is opened with: where it returns to, and which items it lists.
struct SStoreScreenData : public IScreenData
{
    std::string m_sItem; // the item to show first; empty for none
    std::string m_sReturnScreen;
    // When the store closes, the main menu goes back to this sub-menu (empty: its top level).
    std::string m_sReturnSubMenu;
    // Include, a second word, exclude.
    uint64_t m_TagFilter[3] = {0, 0, StoreTags::ALL};
    // The items to list, by name; empty for every item the filter selects.
    std::vector<std::string> m_Items;
};

// The store. So far it keeps the record it was opened with and, on the back key, hands the main
// menu its return sub-menu and unloads itself; nothing can be bought here.
class CStoreScreen : public CQuibsBaseScreen
{
public:
    explicit CStoreScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    bool HandleBackButton() override;

    const SStoreScreenData& GetData() const { return m_Data; }

private:
    SStoreScreenData m_Data;
};
