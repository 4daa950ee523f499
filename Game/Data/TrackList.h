#pragma once

class CBaseFileIO;

// The playable maps.
class CTrackList
{
public:
    CTrackList() = default;
    virtual ~CTrackList();
    CTrackList(const CTrackList&) = delete;
    CTrackList& operator=(const CTrackList&) = delete;

    bool ParseTracklistFile(CBaseFileIO* fileIO);
};
