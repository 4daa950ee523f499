#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Game/Factories/BaseDataList.h"

class CPlayerProfileV1;

// How a battle card is unlocked.
namespace BattleCardUnlockMethod
{
enum Enum : int
{
    Unlocked = 0, // free from the start
    Tower = 1,    // with a tower's upgrade tier
    Win = 2,      // by wins
};
} // namespace BattleCardUnlockMethod

// The kinds of card section, which are also the card types.
enum eBattleCardType : int
{
    eBattleCardType_Tower = 0,
    eBattleCardType_Quib = 1,
    eBattleCardType_Power = 2,
    eBattleCardType_Count = 3,
};

// What every section of a card has.
struct SBattleCardSection
{
    virtual ~SBattleCardSection() = default;

    int m_iSectionType = 0; // eBattleCardType, equal to the section's index in the card
    uint64_t m_uType = 0;   // the tower, quib or power type the section names
};

// A card section that places a tower at two upgrade levels.
struct SBattleCardTowerSection : SBattleCardSection
{
    std::array<int, 2> m_iUpgrades{0, 0}; // path 0, path 1
};

// The wave a quib-send card sends.
struct SBattleCardSendInfo
{
    static constexpr uint8_t kFlagRegrowth = 4;
    static constexpr uint8_t kFlagCamo = 8;

    uint32_t quibType = 0;
    uint8_t flags = 0;
    uint32_t quantity = 0;
    float interval = 0.0f; // seconds
};

// A battle card definition.
struct SBattleCardInfo
{
    // The wins that unlock a card filed under "Win".
    struct WinUnlockRequirements
    {
        int type = 3; // eGameModes; 6 for a room type named by its own text
        std::string typeName;
        int count = 0;          // wins needed
        int spotlightCount = 0; // wins needed while the card is in the spotlight
    };

    // The tower section, or null when the card has none.
    const SBattleCardTowerSection* GetTowerSection() const;

    std::string m_sName;      // the card's id and its key in the list
    std::string m_sProductID; // the store product that sells the card; empty when none
    bool m_bStartingCard = false;
    BattleCardUnlockMethod::Enum m_eUnlockMethod = BattleCardUnlockMethod::Tower;
    WinUnlockRequirements m_WinUnlock;
    std::array<std::unique_ptr<SBattleCardSection>, eBattleCardType_Count> m_Sections;
    int m_iIndex = 0;                          // the running index of the definition in its list
    std::optional<SBattleCardSendInfo> m_Send; // none for cards that send nothing
};

// The battle-card definitions, keyed by "Name", with the cards filed by unlock method and the set
// of cards shown in the collection.
class CBattleCardDataList : public CBaseDataList<SBattleCardInfo>
{
public:
    static constexpr size_t c_uDeckSize = 15;

    explicit CBattleCardDataList(CGameSystemPointers* pointers);

    void ClearCache() override;

    // The starting cards' names in list order, at most a deck's worth.
    std::vector<std::string> GetDefaultDeck() const;
    // Brings the deck to 15 slots; deck 0 gets default cards in its invalid slots, other decks
    // get their invalid slots emptied.
    void FixInvalidDeck(const CPlayerProfileV1& profile, std::vector<std::string>& deck, int deckIndex);
    // The first card, in list order, sold under the product id; null when none.
    SBattleCardInfo* GetBattleCardForProductID(const std::string& productId) const;
    // The visible tower cards of the tower that a tower at the tier places (both levels at most the
    // tier) and that the player does not have yet, in filing order.
    std::vector<std::string> GetCardsUnlockedByTower(uint64_t towerType, unsigned tier) const;
    // The cards filed under the method, in filing order.
    const std::vector<SBattleCardInfo*>& GetCardsForUnlockMethod(BattleCardUnlockMethod::Enum method) const;
    // The card in the spotlight at a server time, or null. No spotlight events are known here yet.
    SBattleCardInfo* GetSpotlightCard(int64_t timeMS) const;
    bool IsCardVisible(const SBattleCardInfo* card) const { return m_VisibleCards.count(card) != 0; }
    // Half the win count, rounded down, for a club member and a card out of the spotlight; else 0.
    static int GetCardBonusWins(const SBattleCardInfo& card, bool isSpotlightCard, bool isClubMember);
    static int GetCardRequiredWins(const SBattleCardInfo& card, bool isSpotlightCard);

    // Takes the card modifiers of the server settings ("BattleCardModifiers"), which change the
    // loaded cards by name; the last array is kept.
    void MergeCache(const JSONArray& modifiers);
    const JSONArray& GetModifiers() const { return m_vModifiers; }
    // Shows and hides the cards that live events offer, at the server's time in milliseconds.
    void UpdateCardVisibilityFromEvents(uint64_t serverTimeMs);
    // Reads a win-requirements object ("Count", "SpotlightCount", "Type"), each where present; a
    // "Type" that names no game mode is kept as the word of a mode-6 requirement. A mistyped key
    // is logged and asserted; what was read before it stays.
    static void ParseObjIntoUnlockStruct(const JSONObject& object,
                                         SBattleCardInfo::WinUnlockRequirements& requirements);

    CGameSystemPointers* m_pGamePointers = nullptr;

protected:
    SBattleCardInfo* Create(const JSONObject& definition, unsigned int index) override;

private:
    void ReadTowerSection(const JSONObject& section, SBattleCardInfo& card);

    std::map<BattleCardUnlockMethod::Enum, std::vector<SBattleCardInfo*>> m_CardsByUnlockMethod;
    std::set<const SBattleCardInfo*> m_VisibleCards;

    JSONArray m_vModifiers;
};
