#include "Game/Settings/SettingsBlock.h"

#include <nlohmann/json.hpp>

bool CSettingsBlock::Keep(const nlohmann::json& block)
{
    // Objects are sorted by key, so equal blocks give equal text.
    std::string text = block.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text == m_sText)
        return false;
    m_sText = std::move(text);
    return true;
}
