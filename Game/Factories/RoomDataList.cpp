#include "Game/Factories/RoomDataList.h"

#include <nlohmann/json.hpp>

CRoomDataList::~CRoomDataList() = default;

bool CRoomDataList::RebuildCache(const JSONArray& rooms, bool force)
{
    const std::string text = JSONValue(rooms).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!force && text == m_sRoomsText)
        return false;
    m_sRoomsText = text;
    m_Rooms = rooms;
    return true;
}
