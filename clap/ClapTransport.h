#pragma once

#include "engine/SongPositionCount.h"
#include <clap/events.h>
#include <juce_audio_basics/juce_audio_basics.h>

/** The host's transport as the processor reads it, through JUCE's play head.

    A host block is processed in pieces, cut where parameter or transport events fall. A piece
    that starts at a transport event gets that event's whole position; one that starts at a
    parameter event gets the tempo, metre and playing state but no position, so the processor
    counts on from where the previous piece ended, exactly as within one block.

    CLAP gives the song position in fixed point, in steps of 2^-31 of a beat, where other formats
    give a double, so the position is counted from the samples played (SongPositionCount): the
    processor then sees the beats that a VST3 host would give it, to the bit.
*/
class ClapTransport : public juce::AudioPlayHead
{
public:
    void setSampleRate (double rate) noexcept;

    /** The transport at the first sample of a block of the given length; nullptr for a host that
        runs free (stopped).
    */
    void startBlock (const clap_event_transport_t* transport, uint32_t numFrames) noexcept;

    /** A transport event inside the block: the next piece starts there. */
    void moveTo (const clap_event_transport_t& transport) noexcept;

    /** The next piece starts at a parameter event: no new position. */
    void continueBlock() noexcept { positionKnown = false; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    clap_event_transport_t current {};
    double beats = 0.0;
    bool hasTransport = false;
    bool positionKnown = false;
    double sampleRate = 0.0;

    SongPositionCount count;
    int64_t samplesPlayed = 0;   // the count's clock
    uint32_t framesOfLastBlock = 0;
};
