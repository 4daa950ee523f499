#include "Game/Data/TrackList.h"

CTrackList::~CTrackList() = default;

bool CTrackList::ParseTracklistFile(CBaseFileIO* fileIO)
{
    return fileIO != nullptr;
}
