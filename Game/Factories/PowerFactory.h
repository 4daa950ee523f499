#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CGameSystemPointers;
class CBaseFileIO;
class CTextureManager;

// One power's definition, as far as a side's power-use trackers read it.
struct SPowerInfo
{
    uint64_t type = 0;
    uint64_t category = 0;
    float cooldown = 0.0f;    // seconds
    float minCooldown = 0.0f; // seconds, the floor of a reduced cooldown
    int64_t useLimit = 0;
    bool startsHalfCharged = false;
};

// Reads the power definitions; clones share one definition cache.
class CPowerFactory
{
public:
    explicit CPowerFactory(std::shared_ptr<void> cache);
    virtual ~CPowerFactory();
    CPowerFactory(const CPowerFactory&) = delete;
    CPowerFactory& operator=(const CPowerFactory&) = delete;

    // Takes the bag and its file access and texture manager, as every definition factory does.
    void SetGameSystemPointers(CGameSystemPointers* pointers);

    // The flag of a name in a category of the power tables; 0 while no definitions are read.
    uint64_t StringToFlag(unsigned int category, const std::string& name) const;
    // The definition of a power type; null while no definitions are read.
    SPowerInfo* GetPowerInfo(uint64_t type);

    CGameSystemPointers* m_pGamePointers = nullptr;
    CBaseFileIO* m_pFileIO = nullptr;
    CTextureManager* m_pTextureManager = nullptr;
    std::shared_ptr<void> m_pCache;
};
