#include "Game/Factories/RoundFactory.h"

CRoundFactory::~CRoundFactory() = default;
