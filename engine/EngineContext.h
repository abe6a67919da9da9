#pragma once

#include "engine/EngineData.h"
#include <memory>

/** The owner of a processor's two shared blocks, through which every engine object reaches them.

    The processor holds the one context; every stage keeps a plain reference to it, so a stage
    never owns, copies or frees the blocks, and must not outlive the context it was built from.
*/
class EngineContext
{
public:
    EngineContext();
    ~EngineContext();

    EngineData& data() const noexcept { return *engineData; }
    EngineGlobals& globals() const noexcept { return *engineGlobals; }

private:
    const std::unique_ptr<EngineData> engineData;
    const std::unique_ptr<EngineGlobals> engineGlobals;

    EngineContext (const EngineContext&) = delete;
    EngineContext& operator= (const EngineContext&) = delete;
};
