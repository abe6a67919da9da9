/*
 * Creates the data block, then the globals; destruction frees them in reverse order.
 */
#include "engine/EngineContext.h"

EngineContext::EngineContext()
    : engineData (std::make_unique<EngineData>()),
      engineGlobals (std::make_unique<EngineGlobals>())
{
}

EngineContext::~EngineContext() = default;
