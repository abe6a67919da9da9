#pragma once

/** The extensions the plug-in offers a host: audio ports, parameters, state, latency, tail,
    render mode, gui and the timer callback. Each is a table of functions that forward to the instance.
*/
namespace ClapExtensions
{
    /** The table for an extension id; nullptr for one the plug-in does not offer. [thread-safe] */
    const void* find (const char* id) noexcept;
}
