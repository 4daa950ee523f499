#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Game/Objects/Powers/PowerTreesModule.h"
#include "Game/Objects/Profile/Badges/BadgeWinData.h"

// One gift waiting for the player: its texts, time, identifier (the gift digest) and the rewards
// it grants, each kind in a field of its own. The presence flags say which JSON keys belong to the
// gift; every setter sets its flag, also for a zero value. The JSON form is kept in the profile,
// and the same text without the identifier is what the digest is taken over.
struct SGiftData
{
    // --- Setters: each stores its value and flags its key ---
    void SetTitle(const std::string& title);
    void SetMessage(const std::string& message);
    void SetTimestamp(uint64_t timestamp);
    void SetId(const std::string& id);
    void SetNumMedallions(int value);
    void SetNumLossRemoval(int value);
    void SetNumEnergy(int value);
    void SetNumBattleScore(int value);
    void SetNumWins(int value);
    void SetNumLosses(int value);
    void SetRemoveAds(int value);
    void SetClubAccess(int value);
    void SetClubDailyAccess(int value);
    void SetCard(std::string card);
    void SetDeckSlots(int value);
    void SetNumWinsCard(int value);
    void SetNumLossesCard(int value);
    void SetNumLossRemovalCard(int value);
    void SetNumBattleSpins(int value);
    // 0 or 1.
    void SetBattleSpinTimeReset(int value);
    void SetProfileSkin(const std::string& name);
    void SetGuildSymbol(const std::string& name);
    void SetNumKeys(int value);
    void SetNumWarchestMult(float value);
    void SetChatAccess(int value);
    // Copies the whole badge record and flags its six JSON keys.
    void SetBadgeData(const NBadges::SBadgeWinData& badge);
    void SetNumPrestige(int value);
    void SetChatPack(const std::string& name);
    void SetTowerSkin(const std::string& name);
    void SetProjectileSkin(const std::string& name);
    void SetQuibDecal(const std::string& name);
    void SetClearActiveTournament(bool value);
    void SetClearActiveOpenTournament(bool value);
    void SetOpenTokens(uint64_t value);
    void SetPowerXP_Track(uint64_t value);
    void SetPowerXP_Tower(uint64_t value);
    void SetPowerXP_Quib(uint64_t value);
    void SetPowerXP_Sabotage(uint64_t value);
    void SetPowerXP_Economy(uint64_t value);
    void SetPowerXP_Universal(uint64_t value);
    // Flags the multiplier as a whole and both of its JSON keys.
    void SetPowerXP_Multiplier(PowerMultiplier multiplier);
    void SetDodaRerozos(uint64_t value);

    // --- Queries ---
    // True when the key's flag is set; a missing key counts as false.
    bool Has(const std::string& key) const;
    // True when the gift grants nothing. Texts, time, identifier, the badge's strings, rank and
    // score and the multiplier's value do not count; a NaN war-chest multiplier is not zero.
    bool Empty() const;

    // --- JSON form ---
    // The gift's members in their fixed order, each only when flagged; the identifier only when
    // `withId` is true. Takes the record by value: the caller's record is left as it is.
    static nlohmann::ordered_json Serialize(SGiftData gift, bool withId);
    // Reads every key that is present and flags it. A member of the wrong kind throws
    // JSON_PropertyException (the caller, the profile loader, skips that gift).
    static SGiftData Deserialize(const nlohmann::json& object);

    bool operator==(const SGiftData&) const = default;

    std::map<std::string, bool> m_flags;
    std::string m_title = "YOU HAVE BEEN SENT A GIFT!";
    std::string m_message = "You have received a gift!";
    uint64_t m_timestamp = 0; // milliseconds of service time
    std::string m_id;
    int32_t m_medallions = 0;
    int32_t m_lossRemovals = 0;
    int32_t m_energy = 0;
    int32_t m_battleScore = 0;
    int32_t m_wins = 0;
    int32_t m_losses = 0;
    int32_t m_removeAds = 0;
    int32_t m_clubAccess = 0;
    int32_t m_clubDailyAccess = 0;
    std::string m_card;
    int32_t m_deckSlots = 0;
    int32_t m_winsCards = 0;
    int32_t m_lossesCards = 0;
    int32_t m_lossRemovalCards = 0;
    int32_t m_battleSpins = 0;
    int32_t m_battleSpinReset = 0;
    std::string m_profileSkin;
    std::string m_guildSymbol;
    int32_t m_keys = 0;
    float m_warchestMult = 0.0f;
    int32_t m_chatAccess = 0;
    NBadges::SBadgeWinData m_badge;
    int32_t m_prestige = 0;
    std::string m_chatPack;
    std::string m_towerSkin;
    std::string m_projectileSkin;
    std::string m_quibDecal;
    bool m_clearActiveTournament = false;
    bool m_clearActiveOpenTournament = false;
    uint64_t m_openTokens = 0;
    uint64_t m_powerXPTrack = 0;
    uint64_t m_powerXPTower = 0;
    uint64_t m_powerXPQuib = 0;
    uint64_t m_powerXPSabotage = 0;
    uint64_t m_powerXPEconomy = 0;
    uint64_t m_powerXPUniversal = 0;
    PowerMultiplier m_powerXPMultiplier;
    uint64_t m_dodaRerozos = 0;
};
