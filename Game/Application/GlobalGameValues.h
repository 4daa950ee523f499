#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"

// Values shared by many game screens: named colours, name tables, shader ids, the partial data
// hash, the ping statistics of the live match and a display form of server addresses. Main
// thread only.

extern const CRGBA g_BottomMenuTextBrown;
extern const CRGBA g_TokenTextOrange;
extern const CRGBA g_MoneyTextGreen;
extern const CRGBA g_MenuTextBlue;
extern const CRGBA g_MenuTextYellow;
extern const CRGBA g_SmallStatLightBrown;
extern const CRGBA g_DarkUIAlpha;
extern const CRGBA g_UIBlueText;
extern const CRGBA g_RealMoneyTextGrey;
extern const CRGBA g_UIGreenText;
extern const CRGBA g_UIRedText;
extern const CRGBA g_UIYellowText;
extern const CRGBA g_UIWhiteText;
extern const CRGBA g_UIBlackText;
extern const CRGBA g_LockedColour;
extern const CRGBA g_EnergyTextBlue;
extern const CRGBA g_GameHudBlue;

extern const std::array<std::string, 5> c_difficultyNames;
extern const std::array<std::string, 5> c_packNames;
inline constexpr char c_BuyRazeviMoneyText[] = "Purchase more Razevi Money";
inline constexpr char c_BuyTokensText[] = "Purchase more\nTokens";
inline constexpr char c_BuyCashLivesText[] = "Cash/Lives Injection";
inline constexpr char c_LocalSettingsFile[] = "local.settings";

// FNV-1a hashes of the shader names, the ids under which the render system knows them.
extern const uint64_t SATURATION_SHADER_ID;
extern const uint64_t DEFAULT_SHADER_ID;

// Debug switch that makes the match screens skip the live connection; nothing sets it.
extern bool g_bSkipGameConnection;

// The partial hash of the game's data: 0 when the archive matches the digest shipped beside it.
// Clients whose partials differ are never brought together.
void SetDataHashPartial(unsigned long long hash);
unsigned long long GetDataHashPartial();

// The local player's last pings (at most 5, the oldest dropped first) and the opponent's.
void RecordPlayerPing(const double& ping);
// The mean of the held samples; 0 when there are none.
double GetPlayerPing();
void SetOpponentPing(const double& ping);
double GetOpponentPing();
// Drops every sample and the opponent's ping.
void ResetPings();
void SetOpponentNetworkType(eNetworkType type);
eNetworkType GetOpponentNetworkType();

// The short form of a server address that error texts show: the last two numbers of an IPv4
// address, the tail of a host name's first label from its second-to-last "-", else "1".
std::string ScrambleIpAddress(const std::string& address);
// The address of the game's store page.
std::string GetGameURL();
