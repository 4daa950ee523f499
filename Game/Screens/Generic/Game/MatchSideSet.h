#pragma once

#include <array>
#include <memory>

#include "Game/Objects/Game/GameScreenPacket.h"

class CGame;
class CGameController;
class CGameProfile;
class CGameRules;
class CMatchContext;
class CGameSystemPointers;
class CMap;
class CRemoteSideBag;
struct SProjectileSkinInfo;

// The two sides of a match: the bag each plays on (the screen's own for the local side, one of
// its own for every other), its copy of the packet, its game and the controller that drives it,
// and the projectile skin applied to its factories. While watching, the screen's bag shows side
// 0's profile, rules and map, and gets its own back when the sides go.
class CMatchSideSet
{
public:
    static constexpr int kSideCount = 2;

    explicit CMatchSideSet(CMatchContext& match);
    ~CMatchSideSet();

    // The bags, the per-side packets and the games, the local side's game first.
    void Build();
    // Both games start afresh; a side that cannot start on the map is logged.
    void ResetGames();
    // The controllers of the match's kind: the streams when watching, else the local player and
    // the opponent the rules name.
    void BuildControllers();
    // Takes every skin the match applied off both sides' and the screen's factories.
    void ClearSkins();
    // The screen's bag gets back what it lent; then the controllers, the games and the bags go.
    void Release();
    // Every bag still linked to the screen forgets it.
    void Unlink();

    // Takes the side's bag and game (neither owned) and links the bag to the screen. An index
    // other than 0 or 1 is refused.
    void SetSide(int side, CGameSystemPointers* pointers, CGame* game);
    // Null for a side other than 0 or 1.
    CGame* GetGame(int side) const;
    CGameSystemPointers* GetPointers(int side) const;
    CGameController* GetController(int side) const;
    const std::array<CGame*, kSideCount>& Games() const { return m_SideGames; }
    const std::array<CGameSystemPointers*, kSideCount>& Bags() const { return m_SidePointers; }
    // The halves of the layout the sides play on.
    std::array<RectStruct, kSideCount> PlayAreas() const;

    // Both sides' games drawn interleaved by layer, so one side's effects never hide under the
    // other's map.
    void DrawGames() const;
    void LoadAudio() const;
    // Fired powers that finished are let go.
    void CleanUpFiredPowers() const;
    void SetPaused(bool paused) const;

private:
    void BuildBags();
    void InitSide(int side, CGameSystemPointers* bag);
    void BuildSidePackets();
    void BuildGames();
    void BuildSpectatorControllers();
    void LendSideZero();

    CMatchContext& m_Match;
    std::array<SGameScreenPacket, kSideCount> m_SidePackets;
    std::array<std::unique_ptr<CRemoteSideBag>, kSideCount> m_RemoteBags;
    std::array<std::unique_ptr<CGame>, kSideCount> m_OwnedGames;
    std::array<std::unique_ptr<CGameController>, kSideCount> m_Controllers;
    std::array<CGameSystemPointers*, kSideCount> m_SidePointers{};
    std::array<CGame*, kSideCount> m_SideGames{};
    // Each side's projectile skin with its parts, applied to the side's factories until cleared.
    std::array<std::unique_ptr<SProjectileSkinInfo>, kSideCount> m_CombinedSkins;
    // While watching, the screen's bag shows side 0's; what it held before.
    struct SLent
    {
        CGameProfile* profile = nullptr;
        CGameRules* rules = nullptr;
        CMap* map = nullptr;
    };
    SLent m_LentFrom;
    bool m_bLendingSideZero = false;
};
