#include "Game/Factories/RoomDataList.h"

CRoomDataList::~CRoomDataList() = default;
