#pragma once

#include <clap/events.h>
#include <juce_audio_basics/juce_audio_basics.h>

/** The host's transport as the processor reads it, through JUCE's play head.

    A host block is processed in pieces, cut where parameter or transport events fall. A piece
    that starts at a transport event gets that event's whole position; one that starts at a
    parameter event gets the tempo, metre and playing state but no position, so the processor
    counts on from where the previous piece ended, exactly as within one block.

    CLAP gives the song position in fixed point, in steps of 2^-31 of a beat, where other formats
    give a double. While the host plays on at one tempo, the position is therefore counted here
    in double from the samples played since it last moved the song elsewhere, as hosts count it,
    and the host's own figure is used only where it leaves that count by more than its rounding:
    the processor then sees the beats that a VST3 host would give it, to the bit.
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
    /** The song position of the block in beats, from the host's figure and the count. */
    double countedBeats (const clap_event_transport_t& transport) noexcept;

    clap_event_transport_t current {};
    double beats = 0.0;
    bool hasTransport = false;
    bool positionKnown = false;
    double sampleRate = 0.0;

    // The count: where and at what tempo the host last put the song, and the samples since.
    bool counting = false;
    double countStart = 0.0;
    double countTempo = 0.0;
    int64_t samplesCounted = 0;
    uint32_t framesOfLastBlock = 0;
};
