#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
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

// The card sets.
enum eBattleCardSet : int
{
    eBattleCardSet_Basic = 0,
    eBattleCardSet_Veteran = 1,
    eBattleCardSet_Power = 2,
};

// What a section's quibs or tower can do; a card's "Features" name them.
enum eBattleCardFeature : uint64_t
{
    eBattleCardFeature_Spaced = 1,
    eBattleCardFeature_Tight = 2,
    eBattleCardFeature_Regen = 4,
    eBattleCardFeature_Camo = 8,
    eBattleCardFeature_Lead = 16,
    eBattleCardFeature_DIVU = 32,
    eBattleCardFeature_PopCamo = 64,
    eBattleCardFeature_PopLead = 128,
    eBattleCardFeature_PopBlack = 256,
    eBattleCardFeature_PopWhite = 512,
    eBattleCardFeature_PopFrozen = 1024,
    eBattleCardFeature_PopDIVU = 2048,
    eBattleCardFeature_Water = 4096,
    eBattleCardFeature_PopRegen = 8192,
};

// The collection's sort orders.
enum eBattleCardSortingMethod : int
{
    eBattleCardSortingMethod_TowerType = 0,
    eBattleCardSortingMethod_QuibType = 1,
    eBattleCardSortingMethod_TowerCost = 2,
    eBattleCardSortingMethod_QuibCost = 3,
    eBattleCardSortingMethod_TowerTier = 4,
    eBattleCardSortingMethod_CardOwned = 5,
    eBattleCardSortingMethod_PowerType = 6,
};

// What every section of a card has.
struct SBattleCardSection
{
    virtual ~SBattleCardSection() = default;

    int m_iSectionType = 0;          // eBattleCardType, equal to the section's index in the card
    uint64_t m_uType = 0;            // the tower, quib or power type the section names
    std::string m_sText;             // the title; computed unless "Text" gives one
    int m_iCost = 0;                 // the price of playing the section
    std::string m_sAvatarSprite;     // computed unless "AvatarSprite" gives one
    std::string m_sBackgroundSprite; // empty when none
    uint64_t m_uFeatures = 0;        // eBattleCardFeature flags
};

// A card section that places a tower at two upgrade levels.
struct SBattleCardTowerSection : SBattleCardSection
{
    std::array<int, 2> m_iUpgrades{0, 0}; // path 0, path 1
};

// A card section that sends quibs to the opponent.
struct SBattleCardQuibSection : SBattleCardSection
{
    int m_iIncomeChange = 0;
    int m_iNumQuibs = 0;
    float m_fInterval = 0.0f; // seconds between the wave's quibs
    int m_iUnlockRound = 0;   // the base round from which the section may be played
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

    // The sections, or null when the card has none of that kind.
    const SBattleCardTowerSection* GetTowerSection() const;
    const SBattleCardQuibSection* GetQuibSection() const;
    const SBattleCardSection* GetPowerSection() const;

    std::string m_sName; // the card's id and its key in the list
    std::string m_sDescription;
    std::string m_sProductID; // the store product that sells the card; empty when none
    std::string m_sCardSprite;
    bool m_bStartingCard = false;
    int m_iDiscardCost = 0;
    int m_iCardSet = eBattleCardSet_Basic;
    BattleCardUnlockMethod::Enum m_eUnlockMethod = BattleCardUnlockMethod::Tower;
    WinUnlockRequirements m_WinUnlock;
    std::array<std::unique_ptr<SBattleCardSection>, eBattleCardType_Count> m_Sections;
    int m_iIndex = 0;                          // the running index of the definition in its list
    std::optional<SBattleCardSendInfo> m_Send; // the quib section's wave; none for cards that send nothing
};

// The battle-card definitions, keyed by "Name", with the cards filed by unlock method and the set
// of cards shown in the collection.
class CBattleCardDataList : public CBaseDataList<SBattleCardInfo>
{
public:
    static constexpr size_t c_uDeckSize = 15;
    // The highest card number a deck's bit field holds; cards numbered above it are refused.
    static constexpr unsigned c_uHighestCardNumber = 1023;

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
    // The spotlight card of the week: the card of the first spotlight event active at the server
    // time (both ends inclusive), or null.
    SBattleCardInfo* GetSpotlightCard(int64_t timeMS) const;
    // The card of the first spotlight event starting after the time, or null.
    SBattleCardInfo* GetNextSpotlightCard(int64_t timeMS) const;
    // Whether the next spotlight event names a card this list does not have yet: the card of the
    // week is announced before its definition arrives.
    bool GetNextSpotlightCardIsMystery(int64_t timeMS) const;
    // The card of the last spotlight event, in list order, that ended before the time, or null.
    SBattleCardInfo* GetPreviousSpotlightCard(int64_t timeMS) const;
    bool IsCardVisible(const SBattleCardInfo* card) const { return m_VisibleCards.count(card) != 0; }
    // Half the win count, rounded down, for a club member and a card out of the spotlight; else 0.
    static int GetCardBonusWins(const SBattleCardInfo& card, bool isSpotlightCard, bool isClubMember);
    static int GetCardRequiredWins(const SBattleCardInfo& card, bool isSpotlightCard);
    // The room in which the card's wins count: "<type name> Arena" for a room type named by its
    // text, else the mode's display name; empty for an unknown mode.
    static std::string GetCardUnlockRoomDisplayName(const SBattleCardInfo& card);

    // Takes the card modifiers of the server settings ("BattleCardModifiers"): each object
    // updates the card of its "Name" in place (only the keys it holds) or adds a new card; the
    // last array is kept.
    void MergeCache(const JSONArray& modifiers);
    // The tower section's title upgrade: the higher of the two levels (path 0 on a tie) as a
    // (path, tier) pair, or none when that level is below 1 (the tower's own name and icon).
    static std::optional<std::pair<unsigned, unsigned>> TitleUpgradeOf(const std::array<int, 2>& upgrades);
    // The quib section's computed title and avatar from the quib type's name.
    static std::string QuibTitle(const std::string& quibName, int numQuibs, uint64_t features);
    static std::string QuibAvatar(const std::string& quibName, uint64_t quibType);
    // The leading decimal number of a card name as a string-to-integer reading takes it (leading
    // blanks and a sign allowed), 0 when it has none; saturates far beyond any card number.
    static int64_t CardNumberOf(const std::string& name);
    const JSONArray& GetModifiers() const { return m_vModifiers; }
    // Shows the cards of the spotlight events that have started at the server time (milliseconds);
    // cards once shown stay shown.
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
    // Builds a card from the object, or updates the existing one in place.
    SBattleCardInfo* CreateOrUpdate(const JSONObject& definition, unsigned int index, SBattleCardInfo* existing);
    void ReadSection(const JSONObject& section, int kind, SBattleCardInfo& card);
    void ComputeTitle(SBattleCardSection& section);

    std::map<BattleCardUnlockMethod::Enum, std::vector<SBattleCardInfo*>> m_CardsByUnlockMethod;
    std::set<const SBattleCardInfo*> m_VisibleCards;

    JSONArray m_vModifiers;
};
