#pragma once

#include "engine/EngineData.h"

/** The handle through which every engine object reaches its processor's two shared blocks.

    A context made from nothing creates a fresh pair of blocks and owns them; a context made
    from another one shares that one's blocks and owns nothing. The processor holds the owning
    context; every stage is built from it.
*/
class EngineContext
{
public:
    EngineContext();
    EngineContext (const EngineContext& other) noexcept;
    ~EngineContext();

    EngineData& data() const noexcept         { return *engineData; }
    EngineGlobals& globals() const noexcept   { return *engineGlobals; }

private:
    EngineData* engineData = nullptr;
    EngineGlobals* engineGlobals = nullptr;
    bool owns = false;

    EngineContext& operator= (const EngineContext&) = delete;
};
