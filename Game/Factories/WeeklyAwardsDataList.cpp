#include "Game/Factories/WeeklyAwardsDataList.h"

CWeeklyAwardsDataList::~CWeeklyAwardsDataList() = default;
