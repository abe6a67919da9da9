#pragma once

#include <clap/stream.h>
#include <juce_audio_processors/juce_audio_processors.h>

/** The saved state through the host's streams: the very record that the processor's
    getStateInformation writes for every other format, so a project moves between them.
*/
namespace ClapState
{
    /** Writes the whole record; false when the stream takes no more. [main-thread] */
    bool save (juce::AudioProcessor& processor, const clap_ostream_t& stream);

    /** Reads the stream to its end and restores the record from it. A stream that fails, or
        bytes that are no saved state, are refused and the plug-in keeps its state. [main-thread]
    */
    bool load (juce::AudioProcessor& processor, const clap_istream_t& stream);
}
