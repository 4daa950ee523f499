#pragma once

class CGame;
class CGameSystemPointers;

// The two sides of a match as the in-game screen holds them: each side's pointer bag and game by
// side index (0 or 1), and the local player's side (-1 when nobody plays here, as when watching).
// Tasks that act on the opponent (tax, leaks, locks, player damage) reach the other side through
// their own bag's link to this, never by looking a screen up by name.
class IMatchSides
{
public:
    static constexpr int kNoLocalSide = -1;

    IMatchSides() = default;
    virtual ~IMatchSides() = default;
    IMatchSides(const IMatchSides&) = delete;
    IMatchSides& operator=(const IMatchSides&) = delete;

    // Null for an index that is not a side of this match.
    virtual CGame* GetSideGame(int side) const = 0;
    virtual CGameSystemPointers* GetSidePointers(int side) const = 0;
    // The local player's side index, or kNoLocalSide.
    virtual int GetLocalSideIndex() const = 0;

    // The other side of a two-side match: 1 for side 0, 0 for any other index.
    static int OtherSide(int side) { return side == 0 ? 1 : 0; }
    bool IsLocalSide(int side) const { return side == GetLocalSideIndex(); }
};
