#pragma once

// The player's (or, with the flag, the device's) bank balances.
class CBankData
{
public:
    explicit CBankData(bool device);
    virtual ~CBankData();
    CBankData(const CBankData&) = delete;
    CBankData& operator=(const CBankData&) = delete;

    bool m_bDevice = false;
};
