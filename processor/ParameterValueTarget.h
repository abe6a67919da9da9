#pragma once

#include "processor/ParameterRecord.h"

/** What the processor sees of an open editor: the mirror that applied values go to. The editor
    implements it, so the processor hands values over without knowing the editor's classes.
*/
class ParameterValueTarget
{
public:
    virtual ~ParameterValueTarget() = default;

    /** Any thread that applies a value: mirror it and queue its index for the listeners. */
    virtual void receiveParameterValue (const ParameterValue& value) noexcept = 0;

    /** Message thread: mirror a value and tell its listeners at once (a new editor's values). */
    virtual void setValueAndNotify (const ParameterValue& value) = 0;
};
