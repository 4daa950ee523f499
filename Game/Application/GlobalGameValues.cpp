#include "Game/Application/GlobalGameValues.h"

#include <numeric>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

// Constant-initialised, so other start-up code may read them in any order.
const CRGBA g_BottomMenuTextBrown{65, 38, 21, 255};
const CRGBA g_TokenTextOrange{255, 185, 1, 255};
const CRGBA g_MoneyTextGreen{201, 235, 108, 255};
const CRGBA g_MenuTextBlue{72, 184, 255, 255};
const CRGBA g_MenuTextYellow{255, 222, 0, 255};
const CRGBA g_SmallStatLightBrown{167, 139, 91, 255};
const CRGBA g_DarkUIAlpha{23, 14, 14, 128};
const CRGBA g_UIBlueText{72, 185, 255, 255};
const CRGBA g_RealMoneyTextGrey{200, 200, 200, 255};
const CRGBA g_UIGreenText{0, 221, 0, 255};
const CRGBA g_UIRedText{233, 0, 0, 255};
const CRGBA g_UIYellowText{255, 204, 0, 255};
const CRGBA g_UIWhiteText{255, 255, 255, 255};
const CRGBA g_UIBlackText{0, 0, 0, 255};
const CRGBA g_LockedColour{175, 175, 175, 255};
const CRGBA g_EnergyTextBlue{228, 11, 254, 255};
const CRGBA g_GameHudBlue{175, 229, 255, 255};

const std::array<std::string, 5> c_difficultyNames = {"EASY", "MEDIUM", "HARD", "DEFLATION", "APOPALYPSE"};
const std::array<std::string, 5> c_packNames = {"Beginner", "Intermediate", "Advanced", "Expert", "Extreme"};

const uint64_t SATURATION_SHADER_ID =
    StringHelper::CalculateFNV("saturation_default_alpha", 2166136261ull, 16777619ull);
const uint64_t DEFAULT_SHADER_ID = StringHelper::CalculateFNV("default", 2166136261ull, 16777619ull);

bool g_bSkipGameConnection = false;

namespace
{
constexpr size_t kMaxPlayerPings = 5;

unsigned long long g_DataHashPartial = 0;
std::vector<double> playerPings; // oldest first
double opponentPing = 0.0;
eNetworkType opponentNetType = static_cast<eNetworkType>(0);
} // namespace

void SetDataHashPartial(unsigned long long hash)
{
    g_DataHashPartial = hash;
}

unsigned long long GetDataHashPartial()
{
    return g_DataHashPartial;
}

void RecordPlayerPing(const double& ping)
{
    if (playerPings.size() >= kMaxPlayerPings)
        playerPings.erase(playerPings.begin());
    playerPings.push_back(ping);
}

double GetPlayerPing()
{
    if (playerPings.empty())
        return 0.0;
    return std::accumulate(playerPings.begin(), playerPings.end(), 0.0) / static_cast<double>(playerPings.size());
}

void SetOpponentPing(const double& ping)
{
    opponentPing = ping;
}

double GetOpponentPing()
{
    return opponentPing;
}

void ResetPings()
{
    playerPings.clear();
    opponentPing = 0.0;
}

void SetOpponentNetworkType(eNetworkType type)
{
    opponentNetType = type;
}

eNetworkType GetOpponentNetworkType()
{
    return opponentNetType;
}

std::string ScrambleIpAddress(const std::string& address)
{
    // A dotted IPv4 address: its last two numbers.
    if (CLegacyNetConnectionManager::CheckIsIPv4Address(address))
    {
        const size_t first = address.find('.');
        const size_t second = address.find('.', first + 1);
        return address.substr(second + 1);
    }
    // A host name: its first label from the second-to-last "-".
    const size_t dot = address.find('.');
    if (dot != std::string::npos)
    {
        const std::string label = address.substr(0, dot);
        const size_t last = label.rfind('-');
        if (last != std::string::npos && last > 0)
        {
            const size_t previous = label.rfind('-', last - 1);
            if (previous != std::string::npos)
            {
                const std::string tail = label.substr(previous);
                if (!tail.empty())
                    return tail;
            }
        }
    }
    // Anything else.
    return "1";
}

std::string GetGameURL()
{
    return "https://store.steampowered.com/app/" KESH5_STEAM_APP_ID_TEXT;
}
