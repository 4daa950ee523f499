#include "Game/Data/BankData.h"

CBankData::CBankData(bool device)
{
    m_bDevice = device;
}

CBankData::~CBankData() = default;
