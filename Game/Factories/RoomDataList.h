#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Factories/BaseDataList.h"
#include "Game/Objects/Powers/PowerXPGain.h"

class CBasePositionableObject;
class CExplodedPoppingObject;
class CGameSystemPointers;

// One arena room: a named, server-defined place to play, with its game mode, costs, rule set and
// the power-experience rewards of a win. Limited-time copies of a room replace it while their
// live event runs.
struct RoomInfo
{
    RoomInfo();
    ~RoomInfo();
    RoomInfo(const RoomInfo& other);
    RoomInfo& operator=(const RoomInfo& other);

    bool IsCustomRoom() const { return roomTypes.count("Custom") != 0; }
    bool IsNewPlayerGame() const { return roomTypes.count("NewPlayerGame") != 0; }
    bool IsClubRoom() const { return roomTypes.count("Club") != 0; }
    bool IsChallengeRoom() const { return roomTypes.count("Challenge") != 0; }
    // The reward of a win for a power category: 2 track, 3 tower, 4 quib, 5 sabotage,
    // 6 economy; any other asserts and answers the universal reward.
    SPowerXPGain& GetPowerXPWinRewardForCategory(uint64_t category);
    // Takes every field of the other room but keeps this room's name and index.
    void OverwriteWith(const RoomInfo& other);
    // Builds the room's rules into the parent: the rule set's icon, the marks of a room tied to
    // its own maps or unlocking every tower or upgrade, then one line per entry (the in-game
    // entries when inGame is set, the tower entries for a room with a tower team or barred towers)
    // with its icon and text, leaving out the entries that the room's game mode or event rules
    // rule out. A club room is drawn in the club's gold unless plainStyle is set. The card is a
    // popping object under the parent, shown at once, whose texts and pictures pop one by one.
    CExplodedPoppingObject* CreateRoomCard(CGameSystemPointers* pointers, CBasePositionableObject* parent, CVec2 size,
                                           bool inGame, bool plainStyle) const;
    // The mark of the towers and upgrades the room unlocks in "rule_icons"; empty for none.
    std::string GetUnlockIcon() const;

    std::string name;
    std::string icon;
    std::set<std::string> roomTypes; // "Club" marks a club room; {"Default"} when none are given
    int32_t gameMode = 0;            // Assault 0, Defense 1, Arena 2, CardBattle 3, Training 4, Sandbox 5
    uint32_t index = 0;              // the room's place in the list, which matches name it by
    int32_t imageIndex = 0;          // the room card's picture; also the rank of limited-time rooms
    int32_t order = 0;               // sort position in room lists; the image index unless given
    bool enabled = false;
    bool hidden = false;
    bool showTimeBanner = true;
    uint32_t entryCost = 0; // medallions each player pays in; 0 for a free room
    uint32_t payout = 0;    // medallions the winner receives
    uint32_t tokens = 0;
    SPowerXPGain universalXpWin;
    SPowerXPGain trackXpWin;
    SPowerXPGain towerXpWin;
    SPowerXPGain quibXpWin;
    SPowerXPGain economyXpWin;
    SPowerXPGain sabotageXpWin;
    float loserXpMult = 0.25f;
    std::string ruleSet; // a name of the rule-set list
    JSONObject additionalRules;
    JSONObject matchmakingOverride;
    std::set<std::string> restrictedTowers;
    std::set<std::string> razeviTeam;
    std::set<std::string> specificMaps;
    std::vector<std::string> eventRules;
    std::string subtitle;
    std::vector<std::string> forcedPowers;
    bool requireAccount = false;
    bool limitedTime = false;
    bool squareUnlockButton = false;
    bool onlyClubMembers = false;
    bool noClubMembers = false;
    bool showTimeUntilAvailable = false;
    bool showInQuickMatch = true;
    bool showInPrivateMatch = true;
    bool forceShowWinLoss = false;
    uint64_t startTime = 0; // ms; limited-time rooms only
    uint64_t endTime = 0;
    std::string eventId;
    uint32_t definitionCRC = 0; // checksum of the room's canonical definition text
    uint32_t ruleCRC = 0;       // the key peers compare; 0 until computed

private:
    // The rules card's texts and pictures, laid straight into the node.
    void BuildRoomCard(CGameSystemPointers* pointers, CBasePositionableObject* parent, CVec2 size, bool inGame,
                       bool plainStyle) const;
};

// The arena rooms, from the "Rooms" array of the server settings, keyed by "name", with the
// limited-time copies that live events swap in and out and the rule checksum keys by which peers
// make sure they play the same room. Main thread.
class CRoomDataList : public CBaseDataList<RoomInfo>
{
public:
    CRoomDataList();
    ~CRoomDataList() override;
    CRoomDataList(const CRoomDataList&) = delete;
    CRoomDataList& operator=(const CRoomDataList&) = delete;

    // Also forgets the limited-time copies, the displaced rooms and the checksum keys.
    void ClearCache() override;

    // --- Limited-time rooms ---
    // Makes a waiting copy of its room for every limited-time room event that has not ended.
    void AddFromEvents();
    void AddFromEventsAt(uint64_t now);
    // Swaps running copies in and ended ones out at the server time (0 without one).
    void ProcessLimitedTimeRooms(CGameSystemPointers* pointers);
    void ProcessLimitedTimeRoomsAt(CGameSystemPointers* pointers, uint64_t now);
    // The running limited-time room of the mode with the greatest image index, or null.
    RoomInfo* GetHighestRankLimitedTimeRoomForMode(CGameSystemPointers* pointers, unsigned mode, bool clubMember,
                                                   bool privateMatch);
    RoomInfo* GetHighestRankLimitedTimeRoomForModeAt(CGameSystemPointers* pointers, uint64_t now, unsigned mode,
                                                     bool clubMember, bool privateMatch);
    // The waiting copy of the room at index that starts first after now, or null.
    RoomInfo* GetEarliestStartingInactiveLimitedTimeEventRoomWithRoomIndex(unsigned index);
    RoomInfo* GetEarliestStartingInactiveLimitedTimeEventRoomWithRoomIndexAt(unsigned index, uint64_t now);
    // The sprite that marks a running limited-time room on the play-mode screen.
    static std::string GetMainMenuIcon(const RoomInfo& room);

    // --- Queries ---
    // One room a game mode offers.
    struct SActiveRoom
    {
        std::string name;
        unsigned index = 0;
        int64_t entryCost = 0;
    };
    static bool RoomMatchesCriteria(const RoomInfo& room, unsigned mode, bool clubMember, bool privateMatch);
    std::vector<RoomInfo*> GetRoomsForGameMode(unsigned mode, bool clubMember, bool privateMatch);
    // The rooms of the game mode that are not hidden, in list order.
    std::vector<SActiveRoom> GetActiveRoomsForGameMode(unsigned mode, bool clubMember, bool privateMatch);
    std::vector<RoomInfo*> GetActiveRooms();
    // The first room of the list with that name, or null.
    RoomInfo* GetRoomByName(const std::string& name);

    // --- Rule checksums ---
    // The room's rule checksum: its definition checksum, the limited-time values and its rule set's.
    uint32_t CalculateCRCForRoom(CGameSystemPointers* pointers, const RoomInfo& room) const;
    // Gives every listed room a unique non-zero key, in list order.
    void UpdateCRCRoomMap(CGameSystemPointers* pointers);
    uint32_t GetCRCForRoom(unsigned index, CGameSystemPointers* pointers);
    RoomInfo* GetRoomByCRC(uint32_t crc, CGameSystemPointers* pointers);

    // "roomSettings": the matchmaking-population values.
    int m_iActivePlayerPrecision = 1;
    int m_iActivePlayerMin = 0;
    int m_iActivePlayerMinLowerRange = 0;
    int m_iActivePlayerMinUpperRange = 0;
    float m_fActivePlayerMult = 1.0f;
    std::string m_sNewPlayerRoom = "NewPlayerRoom";
    std::string m_sNewCardPlayerRoom = "CardBattle_Yellow";

protected:
    // Reads one room; null, with the reason logged, when a key holds the wrong kind of value.
    RoomInfo* Create(const JSONObject& object, unsigned int index) override;

private:
    // Ordered maps so the walks never depend on hash order.
    std::map<std::string, std::unique_ptr<RoomInfo>> m_WaitingLimitedTimeRooms; // by event id
    std::map<std::string, std::unique_ptr<RoomInfo>> m_DisplacedRooms;          // by room name
    std::unordered_map<uint32_t, RoomInfo*> m_RoomsByCRC;
};
