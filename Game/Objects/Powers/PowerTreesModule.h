#pragma once

#include <string>

#include "Game/Objects/Profile/SaveModule.h"

// The profile's power experience and choices, saved as the module "power_trees". The power
// trees themselves are not built yet: the module keeps the text it was given.
class CPowerTreesModule : public CSaveModule
{
public:
    CPowerTreesModule();
    CPowerTreesModule(const CPowerTreesModule&) = default;
    CPowerTreesModule& operator=(const CPowerTreesModule&) = default;
    ~CPowerTreesModule() = default;

    // Empties the module.
    void Reset();

    const std::string& GetState() const { return m_sState; }
    void SetState(const std::string& state) { m_sState = state; }

protected:
    std::string InternalSave() const override;
    bool InternalLoad(const std::string& text, int version) override;
    Key GetKey(int version) const override;
    int GetModuleVersion() const override { return 5; }

private:
    // The module's JSON text; empty while nothing is stored.
    std::string m_sState;
};
