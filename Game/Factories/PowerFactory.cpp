#include "Game/Factories/PowerFactory.h"

#include "Game/GameSystemPointers.h"

CPowerFactory::CPowerFactory(std::shared_ptr<void> cache)
{
    m_pCache = std::move(cache);
}

CPowerFactory::~CPowerFactory() = default;

void CPowerFactory::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
    m_pFileIO = pointers != nullptr ? pointers->m_pFileIO : nullptr;
    m_pTextureManager = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
}

uint64_t CPowerFactory::StringToFlag(unsigned int /*category*/, const std::string& /*name*/) const
{
    return 0;
}

SPowerInfo* CPowerFactory::GetPowerInfo(uint64_t /*type*/)
{
    return nullptr;
}
