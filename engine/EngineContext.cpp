#include "engine/EngineContext.h"
#include <memory>

EngineContext::EngineContext()
{
    auto newData = std::make_unique<EngineData>();
    engineGlobals = new EngineGlobals();
    engineData = newData.release();
    owns = true;
}

EngineContext::EngineContext (const EngineContext& other) noexcept
    : engineData (other.engineData), engineGlobals (other.engineGlobals), owns (false)
{
}

EngineContext::~EngineContext()
{
    if (owns)
    {
        delete engineGlobals;
        delete engineData;
    }
}
