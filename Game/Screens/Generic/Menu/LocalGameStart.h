#pragma once

#include <cstdint>
#include <string>

class CBasePositionableObject;
class CGameSystemPointers;
struct RoomInfo;
struct SGameScreenPacket;

// The main menu's own ways into a match and its win/loss counter.

// The packet of an offline tutorial game in the room: the park against the tutorial opponent,
// both sides with the starter towers and powers. The caller owns it.
SGameScreenPacket* make_local_game_packet(CGameSystemPointers& pointers, const RoomInfo& room);

// Opens the tutorial game of the room: "GameScreen" behind the loading screen, over the root.
void start_local_game(CGameSystemPointers& pointers, const RoomInfo& room);

// A node with the icon of "lobby_screen" between the wins (green, left) and losses (red,
// right); the caller parents and places it.
CBasePositionableObject* CreateWinLossDisplay(uint64_t wins, uint64_t losses, const std::string& icon,
                                              CGameSystemPointers* pointers);
