#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/IO/FileIOTypes.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Game/Objects/Gifts/GiftData.h"
#include "Game/Objects/Ladder/LadderSeasonData.h"
#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Powers/PowerSettings.h"
#include "Game/Objects/Powers/PowerTreesModule.h"
#include "Game/Objects/Profile/Badges/BadgeWinData.h"
#include "Game/Objects/Profile/GuildJoinInfo.h"
#include "Game/Objects/Profile/ProfileChangeMark.h"

class CAchievementScoreInterface;
class CBaseFileIO;
class CFilePolicy;
class CGameSystemPointers;
class CProfileFileStore;
struct SBattleCardInfo;
struct SBattleGearData;
struct SPlayerStats;
class CQuib;
struct SAchievementInfo;
struct SQuibSetInfo;
enum eBRLoginService : int32_t;

// The cloud upload that the next profile save performs. Requests only raise it; the save that
// uses it sets it back to eUpload_Timed.
enum eUploadFlag : int
{
    eUpload_Timed = 0,     // buffered, once the upload interval has passed
    eUpload_None = 1,      // none
    eUpload_Immediate = 2, // at once, also while the profile is not valid
    eUpload_Buffered = 3,  // buffered now, whatever the interval
};

// The lock state of a battle card.
enum eBattleCardLockType : int
{
    eBattleCardLock_Unlocked = 0,
    eBattleCardLock_Affordable = 1, // locked, and the battle score covers the tier that unlocks it
    eBattleCardLock_Locked = 2,
};

// Names tower types in the profile file: the tower category of the tower factory's name table.
class IProfileTowerNames
{
public:
    virtual ~IProfileTowerNames() = default;
    // The name of a tower-type flag, "INVALID" for none.
    virtual std::string FlagToString(unsigned long long towerType) const = 0;
    // The flag of a name, 0 for an unknown one.
    virtual unsigned long long StringToFlag(const std::string& name) const = 0;
};

// The local player's persistent record: currencies, results, unlocks, seen flags, cards, badges,
// clan joins, allowances, purchases, device settings and the bookkeeping of its own files. One
// live record exists for the run; scratch copies clear CanSave. Main thread only.
class CPlayerProfileV1
{
public:
    // A record of wins against one opponent.
    struct PlayedInfo
    {
        uint32_t WinStreak = 0;
        uint32_t WinTotal = 0;
        bool operator==(const PlayedInfo&) const = default;
    };

    // Set-up.
    CPlayerProfileV1();
    virtual ~CPlayerProfileV1();
    CPlayerProfileV1(const CPlayerProfileV1& other);
    CPlayerProfileV1& operator=(const CPlayerProfileV1& other);

    // Every field whose reset is its default goes back to it; the others are kept.
    void InternalReset();
    void SetGameSystemPointers(CGameSystemPointers* pointers);
    void Init(CBaseFileIO* /*fileIO*/) {}
    void SetSaveFileName(const std::string& name) { m_sSaveFileName = name; }
    const std::string& GetSaveFileName() const { return m_sSaveFileName; }
    // The names of tower types in the file; the profile neither saves nor loads without them.
    void SetTowerNames(const IProfileTowerNames* names) { m_pTowerNames = names; }
    // Replaces the file access for the profile's own files (tests fail single steps through it).
    void SetFileStore(std::shared_ptr<CProfileFileStore> store) { m_pFileStore = std::move(store); }

    // Validity: while clear, saves write no local file and Apply does nothing.
    void Validate() { m_bValid = true; }
    void InvalidateProfile() { m_bValid = false; }
    bool IsValid() const { return m_bValid; }
    bool IsUserAboveAgeGate() const { return true; }

    // Files.
    // Directory, "/" when it is set, the prefix, then the name (FileName when empty).
    std::string GetFullPath(const std::string& name, const std::string& prefix) const;
    void SetDirectory(const std::string& directory, eFileLocation location);
    // "Cache" for the cache location, "Document" otherwise.
    CFilePolicy* SelectPolicy(CBaseFileIO* fileIO) const;
    bool DoesSaveFileExist(CBaseFileIO* fileIO) const;

    // Loading. True when a file was read; the record is left as it was when none could be.
    bool Load(CBaseFileIO* fileIO, bool checkAccount);
    void Apply();
    // Fills the record from a profile root object; throws the reader's exceptions on a missing or
    // mistyped required key, and when the digest does not match.
    void LoadFromJSON(const nlohmann::json& root);
    static int GetVersionFromProfile(const nlohmann::json& root);
    int GetStoredVersionFromProfile(const nlohmann::json& root);

    // Saving.
    // Writes the profile; false only when refused (scratch record, no file access, throttled, or a
    // record that would replace a profile file it never came from).
    bool Save(CBaseFileIO* fileIO, BRFileClientConflictCallback_t conflictCallback);
    // The root object in writer order; false when tower types cannot be named.
    bool BuildJSON(nlohmann::ordered_json& root);
    // Lets the next save replace the profile file although the record was not loaded from it: for
    // a record made new on purpose (a reset), never for one that merely missed its load.
    void TakeOverSaveFile() { m_bOwnsSaveFile = true; }
    // Whether a save may replace the profile file: the record was loaded from it, found none, or
    // was made new on purpose.
    bool OwnsSaveFile() const { return m_bOwnsSaveFile; }
    // While the account's cloud save is on its way, the record in memory is a stand-in: it is
    // neither written nor uploaded, so it can never replace the copy being fetched.
    void AwaitCloudCopy()
    {
        m_bAwaitingCloudCopy = true;
        m_CloudFetch = SCloudFetch();
    }
    void CloudCopySettled() { m_bAwaitingCloudCopy = false; }
    bool IsAwaitingCloudCopy() const { return m_bAwaitingCloudCopy; }
    // The fetch of the account's cloud save: downloads asked for since the wait began, the one
    // whose outcome was last taken (each is taken once, whoever hears it), and the frame time of
    // the first.
    struct SCloudFetch
    {
        int attempts = 0;
        int settled = 0;
        double startedSeconds = -1.0;
    };
    SCloudFetch& CloudFetch() { return m_CloudFetch; }
    // While the account's cloud save has never been fetched on this computer, the record is saved
    // here only: nothing goes up that could replace the cloud copy.
    void HoldCloudUploads(bool hold) { m_bCloudUploadsHeld = hold; }
    bool AreCloudUploadsHeld() const { return m_bCloudUploadsHeld; }
    // How many saves of this record have put a whole file in place.
    uint64_t GetWrittenSaveCount() const { return m_uWrittenSaves; }
    // Marks the record's history now, before a change the caller must see reach the file.
    SProfileChangeMark MarkChanges() const { return {m_uLoads, m_uWrittenSaves}; }
    // Whether the changes made since the mark are in the file, only in memory, or gone with a
    // load that replaced the record.
    eProfileChangeFate GetChangeFate(const SProfileChangeMark& mark) const;
    // Writes a save that is still pending, past the one-save-per-second rule; the application
    // calls it when it ends. True when nothing is pending afterwards.
    bool FlushPendingSave(CBaseFileIO* fileIO);
    // Publishes changed public statistics and hands the saved file to the cloud file client;
    // true only when a buffered upload was accepted.
    bool UploadToCloud(bool immediate, BRFileClientConflictCallback_t conflictCallback);
    void SetUploadMethod(eUploadFlag method);
    // Repeats a save that was skipped or failed; true when nothing is pending afterwards.
    bool ProcessPendingSave(CBaseFileIO* fileIO, BRFileClientConflictCallback_t conflictCallback);
    // What became of a cloud copy offered in place of the local save.
    enum eCloudCopyResult
    {
        eCloudCopy_Taken,      // it is the profile file now; the local save is the previous file
        eCloudCopy_Unreadable, // not a readable profile of this account: nothing changed
        eCloudCopy_CopyFailed, // readable, but it could not be written: nothing changed
    };
    // Puts the cloud copy (a path under the cache location) in place of the profile file, once it
    // reads whole as a profile of the signed-in account. The record itself is not reloaded.
    eCloudCopyResult TakeCloudCopy(CBaseFileIO* fileIO, const std::string& cachePath);
    // The digest of selected values held in "StreamID".
    std::string GetHashForSelectDataV1(bool clubRoomEntry) const;

    // ===== Currencies, results, unlocks, seen flags, cards, decks, allowances and gear =====
    // These change the record in memory only; the caller saves. Additions never wrap (an add that
    // would overflow leaves the value) and spends stop at 0.

    // Currencies. Each reports "CurrencyAdd" or "CurrencySpend" to analytics.
    void AddBattleScore(uint64_t amount, const std::string& description);
    void ZeroBattlescore();
    void AddEnergy(uint64_t amount, const std::string& description, bool isPurchase);
    // Starts the recharge clock when energy first drops below the maximum.
    void SpendEnergy(uint64_t amount, const std::string& description);
    // Seconds per recharged point; faster with "PowerCell". 0 means no recharge can be timed.
    uint64_t CalcEnergyRechargeRate() const;
    void AddMedallions(uint64_t amount, const std::string& description, bool isPurchase);
    void SpendMedallions(uint64_t amount, const std::string& description);
    void AddMedallionWinsTotal(uint64_t amount);
    void SetMedallionWinsWeekly(uint64_t value, const std::string& description);

    // Match results. Mode 3 (card battle) selects the card counters, every other mode the standard.
    void AddWins(uint32_t count, const std::string& description, uint32_t mode, bool tournament, bool keepStreak);
    void AddLosses(uint32_t count, const std::string& description, uint32_t mode, bool tournament);
    // Takes back one loss counted in advance when the match was entered, with the streak it ended.
    void RemovePregameLoss(uint32_t mode, bool tournament);
    // A reward that wipes up to count ordinary losses.
    void RemoveLosses(uint32_t count, const std::string& description);
    void AddWholeTournamentWins(uint32_t count, const std::string& description, uint32_t mode);
    void AddWholeTournamentLosses(uint32_t count, const std::string& description, uint32_t mode);
    void RemovePreWholeTournamentLoss(const std::string& description, uint32_t mode);
    // Zeroes the eighteen win and loss counters; streaks and play counts stay.
    void ClearWinLoss();
    uint64_t GetWins(uint32_t mode) const;
    uint64_t GetLosses(uint32_t mode) const;
    uint64_t GetTournamentWins(uint32_t mode) const;
    uint64_t GetTournamentLosses(uint32_t mode) const;
    uint64_t GetWholeTournamentWins(uint32_t mode) const;
    uint64_t GetWholeTournamentLosses(uint32_t mode) const;
    // Wins over losses, either taken as 1 when it is 0.
    float GetWinLossRatio() const;
    float GetWinLossRatio(uint32_t mode) const;
    static float GetWinLossRatio(uint64_t wins, uint64_t losses);
    void AddQuickplayBattlesWon(uint32_t count, uint32_t mode);
    void AddQuickplayBattlesLost(uint32_t count, uint32_t mode);

    // One-use towers. An entry whose count reaches 0 stays.
    void AddInventoryTower(uint64_t type);
    uint32_t GetInventoryTowerCount(uint64_t type) const;
    bool TryUseInventoryTower(uint64_t type);
    void ConvertInventoryTowerTo(uint64_t from, uint64_t to);

    // The public statistics of this player; social ids only when asked for.
    SPlayerStats GetPlayerStats(bool withSocialIds) const;
    // The analytics user keys of money spent.
    void UpdatePurchaseAnalyticStats() const;

    // Unlocks. Type 0 is refused with an assertion.
    bool IsTowerLocked(unsigned long long type) const;
    void UnlockTower(unsigned long long towerType, bool unlock);
    // Raises the tower's highest unlocked tier to at least the tier.
    void UnlockTowerUpgrade(unsigned long long towerType, uint32_t tier);
    // Locked when the type has no tier or a lower one.
    bool IsTowerUpgradeLocked(unsigned long long towerType, uint32_t tier) const;
    bool IsDecalLocked(const std::string& name) const;
    void UnlockDecal(const std::string& name);
    bool IsFeaturePurchased(const std::string& name) const;
    void SetFeaturePurchased(const std::string& name, bool purchased);

    // Seen flags.
    bool IsOfferSeen_Initial(const std::string& id) const;
    void SetOfferSeen_Initial(const std::string& id, bool seen);
    bool IsOfferSeen_24HRemain(const std::string& id) const;
    void SetOfferSeen_24HRemain(const std::string& id, bool seen);
    bool HasSeenEvent(const std::string& id) const;
    void SetSeenEvent(const std::string& id, bool seen);
    bool HasReceivedEventGift(const std::string& id) const;
    void SetReceivedEventGift(const std::string& id, bool received);
    bool HasSeenScreenHelp(const std::string& id) const;
    void SetSeenScreenHelp(const std::string& id, bool seen);
    // The rule sets whose rules popup the player turned off, by "name_version" ("ViewedRuleSet").
    bool HasSeenRuleSet(const std::string& key) const;
    // Seen adds the key when absent; not seen removes it.
    void SetSeenRuleSet(const std::string& key, bool seen);
    // Whether the last welcome text seen is the current one (text 125).
    bool HasSeenWelcomeScreen() const;
    // Whether a full-screen advertisement may be shown now.
    bool CheckFullscreenAdTime() const;
    // Moves the advertisement timer to the coming local midnight and returns it.
    int64_t UpdateFullscreenAdTime();
    void SetTimeLimitItemFirstSeen(const std::string& id, int64_t time);
    // The stored time, 0 when none.
    int64_t GetTimeLimitItemFirstSeen(const std::string& id) const;
    void AddFeature(const std::string& name, bool seen);
    bool KnowsAboutFeature(const std::string& name) const;
    // An unknown feature counts as seen: there is nothing to point out.
    bool HasSeenFeature(const std::string& name) const;
    // An unknown feature counts as not seen.
    bool KnowsAboutAndHasSeenFeature(const std::string& name) const;
    void SeenNewFeature(const std::string& name);
    void AddNewFeatureToSee(const std::string& name);
    void AddNewItemToSee(const std::string& item, int32_t number);
    // Drops the item's entry once nothing of it is left to view.
    void SeenNewItem(const std::string& item, int32_t number);
    bool HasNewItemToView(const std::string& item, int32_t number) const;
    bool HasNewItemsToView() const;
    uint32_t GetNewItemsToViewCount() const;
    void SetCurrentPlayedInfo(const std::string& id, const PlayedInfo& info) { CurrentPlayedInfo[id] = info; }

    // Decks: a full deck has 15 slots (an empty id is an empty slot), at most 5 decks. Bad deck or
    // slot indices assert and return the fallback.
    static constexpr int32_t c_iDeckSize = 15;
    static constexpr int32_t c_iMaxDecks = 5;
    static constexpr int32_t c_iStartingDecks = 3;
    // The three starting decks, when the card list is there and the profile has none.
    void SetupDefaultDecks();
    void AddDeck();
    void ClearDeck(int32_t deck);
    void ReplaceDeck(int32_t deck, const std::vector<std::string>& cards);
    // A copy; the card list's default deck for a bad index.
    std::vector<std::string> GetDeck(int32_t deck) const;
    std::string GetCard(int32_t deck, int32_t slot) const;
    bool AddCardToDeck(int32_t deck, const std::string& card, int32_t slot);
    bool IsCardInDeck(int32_t deck, const std::string& card) const;
    int32_t GetNumCardsInDeck(int32_t deck) const;
    int32_t GetCurrentDeck() const { return CurrentBattleCardDeckNew; }
    void SetCurrentDeck(int32_t deck) { CurrentBattleCardDeckNew = deck; }
    // Repairs every deck; the current deck falls back to 0 unless it is full.
    void FixInvalidDecks();

    // Battle cards.
    bool IsCardUnlocked(const SBattleCardInfo& card) const;
    bool IsCardUnlocked(const std::string& id) const;
    eBattleCardLockType GetCardUnlockState(const SBattleCardInfo& card) const;
    eBattleCardLockType GetCardUnlockState(const std::string& id) const;
    uint32_t GetNumUnlockedCards() const;
    // Adds the card when absent and always announces it (CCardUnlocked).
    void UnlockCard(const std::string& id);
    void SetNewCard(const std::string& id, bool isNew);
    bool IsCardNew(const std::string& id) const;
    bool IsCardUnlockedPopupSeen(const std::string& id) const;
    void SetCardUnlockedPopupSeen(const std::string& id);
    uint32_t GetCardUnlockProgress(const SBattleCardInfo& card) const;
    uint32_t IncrementCardUnlockProgress(const std::string& id, uint32_t wins);
    void RemoveProgress(const std::string& id);
    // Refused on a live record: only asserts.
    void ClearCardUnlockProgress();
    // Unlocks every visible card won by wins whose count is reached.
    void UpdateCardUnlockProgress();
    void AddChatPack(uint32_t pack);

    // Daily prize-wheel spins and the advertisement tokens for them (server milliseconds).
    bool HasSpin() const;
    uint64_t MSToNextSpin() const;
    bool UseSpin();
    void AddSpins(uint64_t count);
    // Makes the next free spin come ms earlier.
    void HurrySpin(int64_t ms);
    // Credits the tokens earned in whole periods since the last credit, up to the maximum.
    void CalculateAvailableSpinAds();
    bool HasSpinAdToken();
    bool UseSpinAdToken();
    uint64_t MSToNextAdToken() const;

    // Club entries and arena tickets.
    bool HasCurrentClubRoomMembership() const;
    // Grants or removes membership on the live record, refreshes card unlocks, sends CClubPurchased.
    void SetClubRoomMembership(bool member);
    bool HasEverEnteredFreeClub() const { return LastFreeClubEntry != 0; }
    bool HasFreeClubMemberEntry() const;
    uint64_t MSToNextFreeClubEntry() const;
    // Members enter free; else a stored entry, else the period's free entry.
    bool UseFreeClubEntry();
    void AddFreeClubEntries(uint64_t count);
    void AddArenaTickets(const std::string& arena, uint32_t count);
    // Tickets whose key occurs in the room text: the count of the last such key in key order.
    uint32_t GetArenaTicketCount(const std::string& room) const;
    // Uses a ticket of the first key in key order that occurs in the room text.
    void UseArenaTicket(const std::string& room);

    // Battle gear: in memory only; records are shared between copies of the profile.
    using tBattleGearPtr = std::shared_ptr<SBattleGearData>;
    const std::vector<tBattleGearPtr>& GetEquippedBattleGear() const { return EquippedBattleGear; }
    bool IsBattleGearEquipped(const SBattleGearData* gear) const;
    bool IsBattleGearEquipped(const std::string& name, uint32_t level) const;
    bool IsBattleGearEquipped(const std::string& name) const;
    // Equips into a free slot unless a same-named item is on; otherwise takes the item off.
    void SetBattleGearEquipped(const tBattleGearPtr& gear, bool equip);
    void ClearEquippedBattleGear() { EquippedBattleGear.clear(); }
    uint64_t GetNumBattleGearSlots() const { return NumBattleGearSlots; }
    void SetNumBattleGearSlots(uint32_t slots) { NumBattleGearSlots = slots; }
    // Adds an owned copy of the item (name and level).
    void AddBattleGearToInventory(const SBattleGearData& gear);
    // Drops the profile's hold on an owned item; unequip it first.
    void RemoveBattleGearFromInventory(const SBattleGearData* gear);
    uint32_t GetNumBattleGearAtLevel(const std::string& name, uint32_t level) const;
    // Null when the name has nothing at that level.
    tBattleGearPtr GetFirstBattleGearAtLevel(const std::string& name, uint32_t level);
    // Empty when the name has nothing at that level.
    std::vector<tBattleGearPtr> GetBattleGearAtLevel(const std::string& name, uint32_t level);
    const std::map<std::string, std::vector<std::vector<tBattleGearPtr>>>& GetBattleGear() const { return BattleGear; }
    // ===== end of currencies, results, unlocks, seen flags, cards, decks, allowances and gear =====

    // --- Badges, weekly rewards, ladder seasons, achievements, clans and social records ---
    // Badges.
    // Merges the badge into the record of the same id and country (lower rank, higher score,
    // counts added) or appends it; the list stays sorted. A badge without id is refused.
    void AddBadge(NBadges::SBadgeWinData badge);
    // Takes the badge's count off the record of the same id and country; a record left with no
    // count is erased (and stops being featured).
    void RemoveBadge(const NBadges::SBadgeWinData& badge);
    void ClearBadges();
    // Each answers whether it changed the badges; the start-up chain saves the profile then.
    bool ConvertLegacyBadges();
    bool FixMissingBadgeTypes();
    bool StripDuplicateBadges();

    // The weekly leaderboard cycle. Types of 10 or more answer empty text or false.
    std::string GetCurrentWeeklyRewards(NLeaderboard::EType::Enum type) const;
    std::string GetPreviousWeeklyRewards(NLeaderboard::EType::Enum type) const;
    void UpdateWeeklyLeaderboardRewards();
    // Takes the current board; true when a new week began (the board id changed).
    bool SetCurrentLeaderboard(const NLeaderboard::CCurrentLeaderboardIDEvent& event, bool force);
    void ProcessLeaderboardReward(NLeaderboard::EType::Enum type);
    bool IsLeaderboardRewardProcessed(NLeaderboard::EType::Enum type) const;
    // Forgets last week's board once every reward of it was processed.
    void CheckIfAllLeaderboardsProcessed();
    void ProcessWarChest();
    // True exactly on the call that brings the spend up to the clan's hero threshold.
    bool AddWarChestHeroSpend(int amount);

    // Ladder seasons.
    // A season of another id starts; the season it replaces becomes pending.
    void SetCurrentLadderSeason(const NLadder::SSeasonData& season, bool force);
    // New times, name or banding of the season in progress.
    void UpdateCurrentLadderSeason(const NLadder::SSeasonData& season, bool force);
    bool IsLadderSeasonProcessed(const std::string& id) const;
    void ProcessLadderSeason(const std::string& id);

    // Achievements.
    // One achievement's progress as the table computes it; value -1 when it has no count.
    struct SAchievementProgress
    {
        int32_t index = 0;
        float percent = 0.0f;
        int32_t value = -1;
    };
    // Computes and stores every achievement's percent; with a list, completed ones are capped at
    // 100 and reported (and sent to analytics once); submits to the platform when signed in.
    void TestAchievementProgress(CAchievementScoreInterface* achievements, std::vector<SAchievementInfo>* unlocked);
    // Hands the platform's widget its list of five achievements.
    void UpdateWidget(CAchievementScoreInterface* achievements);
    // Stores the info's percent under its id, over whatever was stored.
    void AddAchievementProgress(const SAchievementInfo& info);
    // The stored percent; 0 when none is stored.
    float GetAchievementProgress(const std::string& id) const;
    bool HasSeenAchievementUnlock(const std::string& id) const;
    bool HasSentAchievementAnalytic(const std::string& id) const;
    void SetSentAchievementAnalytic(const std::string& id, bool sent);
    static uint32_t GetNumUpgradableTowers() { return 19; }
    uint32_t GetNumTierThreeUpgrades() const;
    uint32_t GetNumTierFourUpgrades() const;
    // The mode's quick-play wins; 0 without an entry (none is made).
    uint64_t GetQuickplayBattlesWonForMode(uint32_t mode) const;
    void AddTotalQuibsPopped(CQuib* quib);
    void AddTotalQuibsSent(SQuibSetInfo* set);

    // Clans: Guilds holds at most 10 joins, newest first; only the front one decides.
    void JoinGuild(const std::string& id, const std::string& name, bool pending);
    // Ends the newest join of the clan; notByPlayer when the service no longer lists the player.
    void LeaveGuild(const std::string& id, bool notByPlayer);
    // The front clan while it is current and accepted; else empty.
    std::string GetActiveGuildID() const;
    // The front clan while it has not ended, pending or not; else empty.
    std::string GetGuildID() const;
    std::optional<SGuildJoinInfo> GetGuild(const std::string& id) const;

    // Owned clan-symbol parts and skins (only what is absent is added).
    void UnlockGuildSymbolComponent(const std::string& id);
    bool IsGuildSymbolComponentUnlocked(const std::string& id) const;
    void UnlockProfileSkin(const std::string& id);
    bool IsProfileSkinUnlocked(const std::string& id) const;
    void UnlockProjectileSkin(const std::string& id);
    bool IsProjectileSkinUnlocked(const std::string& id) const;
    void UnlockTowerSkin(const std::string& id);
    bool IsTowerSkinUnlocked(const std::string& id) const;
    void SetTowerSkin(const std::string& id, bool active);
    bool IsTowerSkinActive(const std::string& id) const;

    // Followed players; empty ids are ignored.
    void AddFollowing(const std::string& id);
    void RemoveFollowing(const std::string& id);
    bool GetIsFollowing(const std::string& id) const;

    // Purchase records: the last 20 of each, "item - time".
    void AddAttemptedPurchase(const std::string& item);
    void AddCompletedPurchase(const std::string& item, bool success, const std::string& reason);

    // Identity.
    // The player's name, else the signed-in account's, the platform's or the social network's,
    // else "PLAYER".
    std::string GetName() const;
    // Whole calendar years (UTC) between the stored birth time and now.
    int GetAge() const;
    // Stores as birth time now less the years (at most 30), in UTC.
    void SetAgeGateValue(unsigned int years);

    void AddBRGift(const SGiftData& gift);

    // Opponents, by the 32-bit hash of their id, and win streaks against them.
    void SetPlayedOpponent(const std::string& id);
    bool HasPlayedOpponent(const std::string& id) const;
    uint32_t GetCurrentWinStreakForID(const std::string& id) const;
    void IncrementCurrentWinStreakForID(const std::string& id);
    void ResetCurrentWinStreakForID(const std::string& id);

    bool HasTriedToLinkService(const eBRLoginService& service) const;
    bool GetChallengeRewaardReceived(const std::string& id) const;
    void RemoveChallengeRewardReceived(const std::string& id);
    bool IsReplayLiked(const std::string& matchID) const;
    void RemoveLikedReplayMatchID(const std::string& matchID);
    // The tower names the record reads and writes with; scratch records borrow the live one's.
    const IProfileTowerNames* GetTowerNames() const { return m_pTowerNames; }
    // --- end of badges, achievements, clans and social records ---

    // Process-wide save state; tests reset it.
    static void ResetSaveState();

    // The longest temporary-file write so far, in seconds.
    static inline float s_fPeakSaveTime = 0.0f;

    // File names.
    static constexpr const char* c_sOldFilePrefix = "Old";
    static constexpr const char* c_sTempSavePreFix = "Temp";
    static constexpr const char* c_sDeviceSpecificFile = "DeviceSpecificSave";

    // --- Bookkeeping, identity and versions ---
    CGameSystemPointers* m_pGamePointers = nullptr;
    std::array<int32_t, 3> OriginalVersion{0, 0, 0};
    std::string LastWelcomeSeen = "1.0";
    int32_t LastGameVersion = 0;
    int32_t StoredHigherVersion = 0;
    bool IsNewProfile = true;
    std::string Name;
    // The side this profile plays in the open match: 0 or 1, 2 while watching one.
    int SideIndex = 0;
    uint32_t Avatar = 0;
    bool UseSocialAvatar = true;
    int64_t DateTime = 0;
    uint8_t MatchIDAppend = 0;

    // --- Currencies and energy ---
    uint64_t BattleScore = 0;
    uint64_t Medallions = 0;
    unsigned long long m_uEnergy = 20;     // Energy
    unsigned long long m_uEnergyCap = 20;  // MaxEnergy
    int64_t m_iEnergyRechargeBaseTime = 0; // EnergyRechargeBaseTime, server seconds
    double m_dEnergyRechargeRate = 900.0;  // EnergyRechargeRate, seconds per point
    uint64_t PowerCellRechargeDivisor = 3;

    // --- Match results ---
    uint64_t Played = 0, PrivatePlayed = 0, PrivatePlayedZelk = 0, LatestGameID = 0;
    uint64_t Wins = 0, Losses = 0, WinsStandard = 0, LossesStandard = 0, WinsCard = 0, LossesCard = 0;
    uint64_t TournamentWins = 0, TournamentLosses = 0, TournamentWinsStandard = 0, TournamentLossesStandard = 0,
             TournamentWinsCard = 0, TournamentLossesCard = 0;
    uint64_t WholeTournamentWins = 0, WholeTournamentLosses = 0, WholeTournamentWinsStandard = 0,
             WholeTournamentLossesStandard = 0, WholeTournamentWinsCard = 0, WholeTournamentLossesCard = 0;
    uint64_t CurrentWinStreak = 0, BestWinStreak = 0, PreviousWinStreak = 0;
    uint64_t MedallionWinsWeekly = 0, MedallionWinsTotal = 0;
    uint64_t QuickPlayBattlesWon = 0;
    std::map<uint32_t, uint64_t> QuickPlayBattlesWonByMode, QuickPlayBattlesLostByMode;
    uint64_t QuickPlayBattlesWonInRow = 0, QuickplayMaxBattlesWonInRow = 0, BattlesWon = 0, BattlesLostInRow = 0,
             BattlesWonAgainstLowerScore = 0, BattlesWonAgainstHigherScore = 0, BattlesWonWithRandomLoadout = 0,
             BattlesWonUsingDecals = 0;
    uint64_t BattlesSinceAd = 0, BattlesSinceSignInPrompt = 0, SignInPromptCount = 0;
    uint64_t TotalQuibsPopped = 0, TotalQuibsSent = 0, TimesUsedBoosts = 0;
    bool AttemptedAccountCreation = false;
    std::vector<uint32_t> PlayedOpponents;
    std::map<std::string, PlayedInfo> CurrentPlayedInfo;

    // --- Leaderboards, ladders, badges and clan rewards ---
    NLeaderboard::CCurrentLeaderboardIDEvent CurrentLeaderboard{false, 0, "UNKNOWN ERROR", ""};
    std::string LeaderboardCountryCode, LeaderboardAwaitingReward, LeaderboardAwaitingRewardCountryCode;
    std::array<bool, 10> ProcessedLeaderboardRewards{};
    // By type, the id of the pending reward's collection, saved before it is sent: the services
    // answer a repeat of it as the first, so a reply lost on the way still pays.
    std::array<std::string, 10> LeaderboardRewardCollectionIDs;
    std::array<std::string, 10> CurrentWeeklyRewards, PreviousWeeklyRewards;
    NLadder::SSeasonData CurrentSeason, PendingSeason;
    std::vector<NBadges::SBadgeWinData> BadgesList;
    NBadges::SBadgeWinData BadgeFeatured;
    std::map<uint64_t, uint64_t> Badges;
    bool ProcessedWarChest = false;
    int32_t WarChestHeroSpend = 0;

    // --- Unlocks, collections and inventory ---
    std::vector<uint64_t> UnlockedTowers;
    std::vector<std::pair<uint64_t, uint32_t>> UnlockedTowerUpgrades;
    std::map<uint64_t, uint32_t> TowerInventory;
    std::set<std::string> Decals;
    std::string QuibDecal;
    std::set<std::string> Premiums;
    std::vector<std::string> ProfileSkinUnlocks, ProjectileSkinUnlocks, TowerSkinUnlocks;
    std::string ProfileSkin, ProjectileSkin;
    std::vector<std::string> ActiveTowerSkins, UnlockedGuildSymbolComponents;
    std::vector<uint32_t> ChatPacks{0};
    uint32_t CannedChatEmoteUse = 0;
    bool HasSeenChatPackAd = false;

    // --- Seen flags, help and notices ---
    std::map<std::string, std::vector<int32_t>> New;
    std::map<std::string, bool> NewFeatures;
    int32_t TipsSeen = 0;
    std::vector<std::string> ViewedScreenHelp, ViewedRuleSet, SentAchievementData, SeenAchievementUnlocks;
    std::map<std::string, float> AchievementProgress;
    std::map<std::string, int64_t> TimeLimitItemFirstSeen;
    std::set<std::string> OfferSeen_Initial, OfferSeen_24HRemain;
    bool HasBoughtXPMultiplier = false, HasSeenXpMultUpsell = false;
    bool NewDecals = false, NewStoreContent = false;
    int32_t NewsContentHash = 0;
    bool HasSeenLinkNag = false, HasReceivedLinkNagReward = false;
    bool SignInPromptShown = false;

    // --- Battle cards ---
    std::vector<std::vector<std::string>> BattleCardDecksNew;
    int32_t CurrentBattleCardDeckNew = 0;
    std::vector<std::string> UnlockedCards, NewCards, SeenUnlockPopupCards;
    // The cards the lobby sends the opponent when it deals a deck that is none of the player's;
    // lives for the run only.
    std::vector<std::string> SelectedBattleCards;
    std::map<std::string, uint32_t> CardUnlockProgressNew;
    uint64_t LastPromoPopupTime = 0;
    std::string LastPromoPopupCard;

    // --- Timed allowances and battle gear ---
    uint64_t LastDailySpin = 0, DailySpins = 0, SpinSeed = 0, LastSpinAdTokenAddTime = 0, SpinAdTokens = 0;
    uint64_t LastFreeClubEntry = 0, FreeClubEntryPeriodMS = 0, FreeClubRoomEntries = 0;
    std::map<std::string, uint32_t> ArenaTickets;
    uint64_t NumBattleGearSlots = 1;
    std::vector<std::shared_ptr<SBattleGearData>> EquippedBattleGear;
    std::map<std::string, std::vector<std::vector<std::shared_ptr<SBattleGearData>>>> BattleGear;
    int32_t XpInventory = Powers::Settings::xp_ad_inventory_max;
    int32_t XpGames = 0;
    uint64_t XpLastWatch = 0;
    uint64_t XpLastRefresh = Powers::Settings::xp_ad_inventory_refresh_epoch;
    int32_t XpDeclinedGames = 0;
    uint64_t XpLastDecline = 0;

    // --- Purchases ---
    std::string IAPHistory;
    uint64_t SpendConsumableInCents = 0, SpendNonConsumableInCents = 0, PurchaseCount = 0;
    bool RequiresStartingMedallions = true;
    std::vector<std::string> AttemptedPurchases, CompletedPurchases;
    // The ids of queued purchases ("purchase.queue") whose grant this record holds, kept until the
    // queue file no longer lists them: a purchase found here is not granted a second time.
    std::vector<std::string> GrantedPurchaseIds;
    std::string RecentMedallionPurchase = "NONE", RecentEnergyPurchase = "NONE";

    // --- Clans, social, tournaments and matchmaking ---
    std::deque<SGuildJoinInfo> Guilds;
    bool GuildTOC = false, ChatEnabled = false;
    std::vector<std::string> Following;
    std::vector<SGiftData> BRGifts;
    std::map<std::string, uint64_t> PubSubStamps;
    std::list<uint32_t> ProviderLinkTries;
    std::vector<std::string> LikedReplayMatchIDs, ChallengeRewardsReceived;
    std::string ActiveTournamentID, ActiveOpenTournamentID;
    uint64_t TournamentLastViewedTimestamp = 0, OpenTournamentLastViewedTimestamp = 0,
             TournamentInboxLastReadTimestamp = 0;
    float MatchmakingWaitTime = -1.0f;
    bool MatchmakingWaitFlag = true;

    // --- Advertising and prompt pacing ---
    uint64_t GameStartTime = 0;
    float GameSpend = 0.0f;
    uint64_t TNInterstitial = 0;
    int32_t NInterstitial = 0;
    uint64_t TNPrompt = 9;
    int32_t NRewardedPrompts = 0, NRewardedSeen = 0;
    uint64_t TNBoxPrompt = 10;
    int32_t NBoxPrompts = 0;
    uint64_t TNCrossPromo = 11;
    int32_t NCrossPromo = 0;
    uint64_t TNSalePrompt = 12;
    int32_t NSalePrompts = 0;
    uint64_t TNNewsPopup = 8;
    uint64_t SpendAdjustment = 0, TLIAPSale = 0, TLOfferwallPrompt = 13;
    int32_t NOfferwallPrompts = 0;
    int64_t AdTimer = 0;

    // --- Device and settings ---
    bool m_bMusicEnabled = true; // MusicOn
    bool m_bSFXEnabled = true;   // SFXOn
    bool ShowAds = true;
    bool SeenAgeGate = false;
    int64_t SyncClock = 0;
    int32_t Age = 0;
    bool DAD = false;
    bool EveryplayOn = true, AudioCommentaryOn = false, FaceCamCommentaryOn = false;
    int m_iPushNoteSetting = 0; // PushNoteSettingInt: 0 not chosen, 1 allowed, 2 refused
    int32_t PushNotePromptCount = 0;
    bool RegisteredPushNotes = false;
    // The device's analytics sampling number (1 to 100 once drawn).
    static inline uint32_t s_uiAnalyticsThrottle = 0;

    // --- Save and upload bookkeeping ---
    std::string m_sSaveFileName = "TestProfile"; // FileName
    std::string Directory;
    eFileLocation FileLocation = eFileLocation_Documents;
    bool m_bValid = false; // IsValid
    bool CanSave = true;
    bool SaveDeviceSpecific = true;
    bool SavePending = false;
    eUploadFlag UploadMethod = eUpload_Timed;
    double LastUploadTime = 0.0;
    double UploadInterval = 300.0;
    bool PublicStatsChanged = false;
    std::string HigherVersionProfile;
    bool ResetAlienProfile = true;
    // Whether saves may replace the profile file (see OwnsSaveFile). A record that was never loaded
    // must not rotate the player's real file away.
    bool m_bOwnsSaveFile = false;
    bool m_bAwaitingCloudCopy = false; // IsAwaitingCloudCopy
    bool m_bCloudUploadsHeld = false;  // AreCloudUploadsHeld
    SCloudFetch m_CloudFetch;
    bool m_bRefusalLogged = false; // a refused save is logged once, not at every retry
    uint64_t m_uWrittenSaves = 0;
    uint64_t m_uLoads = 0;        // loads that replaced the record
    uint64_t m_uWritesAtLoad = 0; // m_uWrittenSaves when the latest of them did

    // --- Save modules ---
    CPowerTreesModule PowerTrees;

private:
    bool InternalLoad(CBaseFileIO* fileIO, std::string fileName, bool checkAccount, bool mayUsePrevious);
    void LoadStoredHigherVersion(const nlohmann::json& root);
    // The store over the profile's location, or the one a test set.
    std::shared_ptr<CProfileFileStore> GetFileStore(CBaseFileIO* fileIO) const;
    // Moves a damaged or foreign file aside under a name that says why; returns the new name.
    std::string Quarantine(CProfileFileStore& store, const std::string& name, const std::string& why);
    // Reads one profile file into its root object; false (logged) when it is missing, does not
    // match its checksum or does not parse as a non-empty object.
    bool ReadProfileObject(CProfileFileStore& store, const std::string& name, nlohmann::json& root,
                           std::string& reason);
    bool SaveInternal(CBaseFileIO* fileIO, BRFileClientConflictCallback_t conflictCallback, bool ignoreThrottle);
    // Sends what a failed write left in the temporary file to the cloud as "Broken.data".
    void UploadBrokenFile(const std::string& bytes);
    // "DeviceSpecificSave" and "local.settings", when the record is valid and device-specific.
    void WriteDeviceSpecificFiles(CBaseFileIO* fileIO, CProfileFileStore& profileStore);
    // Whether the file names another account than the signed-in one.
    bool IsForeignProfile(const nlohmann::json& root) const;
    // Reports the copy; with ResetAlienProfile moves the file aside and resets the record.
    void HandleForeignProfile(CProfileFileStore& store, const std::string& name, const nlohmann::json& root);
    void SendProfileError(const std::string& type, const std::string& reason, const std::string& fileName);
    void FillStarterUnlocks();
    int RunningVersion() const;
    // The record with every field at its default, before the reset's own steps.
    struct SRawTag
    {
    };
    explicit CPlayerProfileV1(SRawTag) {}

    const IProfileTowerNames* m_pTowerNames = nullptr;
    std::shared_ptr<CProfileFileStore> m_pFileStore;
};
