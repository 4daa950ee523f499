#include "Game/Settings/BankSettings.h"

namespace Bank
{
bool Settings::ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* /*pointers*/)
{
    return block.Keep(object);
}
} // namespace Bank
