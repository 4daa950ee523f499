#pragma once

// Looks many online users up at once.
class BRMassUserLookup
{
public:
    BRMassUserLookup() = default;
    virtual ~BRMassUserLookup();
    BRMassUserLookup(const BRMassUserLookup&) = delete;
    BRMassUserLookup& operator=(const BRMassUserLookup&) = delete;
};
