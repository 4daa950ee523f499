#pragma once

// The arena rooms, from the server settings.
class CRoomDataList
{
public:
    CRoomDataList() = default;
    virtual ~CRoomDataList();
    CRoomDataList(const CRoomDataList&) = delete;
    CRoomDataList& operator=(const CRoomDataList&) = delete;
};
