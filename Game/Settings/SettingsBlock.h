#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// A server-settings block kept as compact JSON text by an owner that reads its own values from
// it. Main thread only.
class CSettingsBlock
{
public:
    // Keeps the block; true when it differs from the one kept before.
    bool Keep(const nlohmann::json& block);
    const std::string& GetText() const { return m_sText; }
    bool IsEmpty() const { return m_sText.empty(); }
    void Clear() { m_sText.clear(); }

private:
    std::string m_sText;
};
