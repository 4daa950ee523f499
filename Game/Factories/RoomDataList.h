#pragma once

#include <string>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

class CGameSystemPointers;

// The arena rooms, from the server settings, with the matchmaking-population values of the
// settings' "roomSettings".
class CRoomDataList
{
public:
    CRoomDataList() = default;
    virtual ~CRoomDataList();
    CRoomDataList(const CRoomDataList&) = delete;
    CRoomDataList& operator=(const CRoomDataList&) = delete;

    // Takes the server's room array unless it is the one last taken and nothing forces it;
    // whether it took it.
    bool RebuildCache(const JSONArray& rooms, bool force);
    // Adds the rooms that live special events open; none exist yet.
    void AddFromEvents() {}
    // Opens or closes the limited-time rooms; none exist yet.
    void ProcessLimitedTimeRooms(CGameSystemPointers* /*pointers*/) {}

    const JSONArray& GetRooms() const { return m_Rooms; }

    // "roomSettings".
    int m_iActivePlayerPrecision = 1;
    int m_iActivePlayerMin = 0;
    int m_iActivePlayerMinLowerRange = 0;
    int m_iActivePlayerMinUpperRange = 0;
    float m_fActivePlayerMult = 1.0f;
    std::string m_sNewPlayerRoom;
    std::string m_sNewCardPlayerRoom;

private:
    JSONArray m_Rooms;
    std::string m_sRoomsText; // the array last taken, as text
};
