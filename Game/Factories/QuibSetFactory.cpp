#include "Game/Factories/QuibSetFactory.h"

CQuibSetFactory::~CQuibSetFactory() = default;
