#include "Game/Factories/QuibFactory.h"

#include <utility>

CQuibFactory::CQuibFactory(std::shared_ptr<void> cache) : m_pCache(std::move(cache)) {}

CQuibFactory::~CQuibFactory() = default;
