#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Game/Factories/BaseDataList.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBasePositionableObject;
class CGameSystemPointers;

// One arena room: so far what the rules popup reads of it.
struct RoomInfo
{
    std::string name;
    std::set<std::string> roomTypes; // "Club" marks a club room
    int32_t gameMode = 0;            // Assault 0, Defense 1, Arena 2, CardBattle 3, Training 4, Sandbox 5
    std::string ruleSet;             // a name of the rule-set list
    std::vector<std::string> additionalRules;
    int64_t entryCost = 0;  // "entryCost": what a match in the room costs; 0 for a free room
    uint32_t index = 0;     // the room's place in the list, which matches name it by
    int32_t imageIndex = 0; // "ImageIndex": the room's card picture and its own HUD art

    bool IsClubRoom() const { return roomTypes.count("Club") != 0; }
    // Builds the room's rules into the parent: the rule set's icon, then one line per card entry
    // (its in-game entries when inGame is set) with its icon and text, leaving out the entries
    // that the room's game mode or additional rules rule out.
    void CreateRoomCard(CGameSystemPointers* pointers, CBasePositionableObject* parent, CVec2 size, bool inGame,
                        bool tournament) const;
};

// The arena rooms, from the "Rooms" array of the server settings, keyed by "name".
class CRoomDataList : public CBaseDataList<RoomInfo>
{
public:
    CRoomDataList();
    ~CRoomDataList() override;
    CRoomDataList(const CRoomDataList&) = delete;
    CRoomDataList& operator=(const CRoomDataList&) = delete;

    // Adds the rooms that live special events open; none exist yet.
    void AddFromEvents() {}
    // Opens or closes the limited-time rooms; none exist yet.
    void ProcessLimitedTimeRooms(CGameSystemPointers* /*pointers*/) {}

    // One room a game mode offers.
    struct SActiveRoom
    {
        std::string name;
        unsigned index = 0;
        int64_t entryCost = 0;
    };
    // The rooms of the game mode a player may enter now, in list order: club rooms only for club
    // members. Every listed room is active: no limited-time rooms exist yet.
    std::vector<SActiveRoom> GetActiveRoomsForGameMode(unsigned mode, bool clubMember, bool privateMatch);
    // The room of that name, or null.
    RoomInfo* GetRoomByName(const std::string& name);

    // "roomSettings": the matchmaking-population values.
    int m_iActivePlayerPrecision = 1;
    int m_iActivePlayerMin = 0;
    int m_iActivePlayerMinLowerRange = 0;
    int m_iActivePlayerMinUpperRange = 0;
    float m_fActivePlayerMult = 1.0f;
    std::string m_sNewPlayerRoom;
    std::string m_sNewCardPlayerRoom;

protected:
    RoomInfo* Create(const JSONObject& object, unsigned int index) override;
};
