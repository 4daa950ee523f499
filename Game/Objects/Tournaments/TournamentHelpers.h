#pragma once

#include <string>

class CGameSystemPointers;

namespace Tournament::Helpers
{
// The open-tournament currency in the local user's bank.
inline constexpr char kOpenTokensCurrency[] = "Tokens";

// The one place open tokens are given: scales the amount by the active token-multiplier events
// listing multiplierKey (none are read yet, so by 1), adds a positive result to the bank's
// "BR_OPEN" wallet and reports the grant as "CurrencyAdd". Nothing for an amount of 0 or less or
// without a bank.
void GiveTokens(int amount, const std::string& multiplierKey, const std::string& description,
                CGameSystemPointers* pointers);
} // namespace Tournament::Helpers
