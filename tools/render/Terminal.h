#pragma once

/** The one thing the render tool asks of the platform: whether a person watches its output. */
namespace Terminal
{
    bool isErrorStreamATerminal();
}
