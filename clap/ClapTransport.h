#pragma once

#include <clap/events.h>
#include <juce_audio_basics/juce_audio_basics.h>

/** The host's transport as the processor reads it, through JUCE's play head.

    A host block is processed in pieces, cut where parameter or transport events fall. A piece
    that starts at a transport event gets that event's whole position; one that starts at a
    parameter event gets the tempo, metre and playing state but no position, so the processor
    counts on from where the previous piece ended, exactly as within one block.
*/
class ClapTransport : public juce::AudioPlayHead
{
public:
    void setSampleRate (double rate) noexcept { sampleRate = rate; }

    /** The transport at the block's first sample; nullptr for a host that runs free (stopped). */
    void startBlock (const clap_event_transport_t* transport) noexcept;

    /** A transport event inside the block: the next piece starts there. */
    void moveTo (const clap_event_transport_t& transport) noexcept;

    /** The next piece starts at a parameter event: no new position. */
    void continueBlock() noexcept { positionKnown = false; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    clap_event_transport_t current {};
    bool hasTransport = false;
    bool positionKnown = false;
    double sampleRate = 0.0;
};
