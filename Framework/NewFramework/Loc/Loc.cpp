#include "Framework/NewFramework/Loc/Loc.h"

CLoc::CLoc(CBaseFileIO* fileIO) : m_pFileIO(fileIO) {}

const std::vector<SLocalisedFontInfo>* CLoc::GetFonts(const SLanguage* /*language*/) const
{
    return nullptr;
}
