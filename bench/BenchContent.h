#pragma once

#include <exception>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Application/GameSystemPointers.h"

// What the game has read before any match starts, read as the game reads it, so that the
// benchmarks' steps measure a match and not the reading of files.
namespace BenchContent
{
// The splash screen reads every quib definition the content lists, with their sprites: a wave's
// first quib of a type then reads no file inside a step. The match harness leaves them to be read
// when first asked for.
inline void LoadQuibDefinitions(CGameSystemPointers& bag)
{
    if (bag.m_pQuibFactory == nullptr)
        return;
    try
    {
        bag.m_pQuibFactory->RebuildCache();
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%sCacheList.json: %s", bag.m_pQuibFactory->m_Path.c_str(), error.what());
    }
}
} // namespace BenchContent
