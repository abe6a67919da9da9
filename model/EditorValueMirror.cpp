/*
 * Stores each value before queueing its index, so a popped index never finds an older one.
 */
#include "model/EditorValueMirror.h"

void EditorValueMirror::receive (const ParameterValue& value) noexcept
{
    store (value);
    changedIndices.push (value.index);
}
