#include "Game/Factories/LabFactory.h"

CLabFactory::~CLabFactory() = default;
