#include "tests/support/TestProcessor.h"

#include "tests/support/EngineOracle.h"
#include "tests/support/EngineTestSupport.h"
#include <cmath>
#include <gtest/gtest.h>

// The whole processor as a host drives it (blocks of any size, the tempo and position from the
// play head, the parameters set through the host's slots) hears, after a switch mid-song, what
// the literal slow-down stage with a recording that never forgets hears. The default preset
// leaves the band whole, the power on and the mix fully wet, so the output is the stage's.

namespace
{
    struct SongCase
    {
        const char* name;
        double rate;
        double tempo;
        int loopStep, modeStep;
        double switchAtBeat;   // into the second 8-bar span
        int newLoopStep, newModeStep;
        double newTempo;
        bool unevenBlocks;
        double relocateTo = -1.0;   // where the host jumps at the switch, in beats; negative: it plays on
    };

    void PrintTo (const SongCase& song, std::ostream* out)
    {
        *out << song.name;
    }

    class ProcessorSong
    {
    public:
        explicit ProcessorSong (const SongCase& row) : c (row)
        {
            processor.setRateAndBufferSizeDetails (c.rate, 4096);
            processor.prepareToPlay (c.rate, 4096);
            processor.setPlayHead (&head);
            literalGlobals().setSampleRate (c.rate);
            literalGlobals().playing = true;
            literalGlobals().tempo = c.tempo;
            setLoopAndMode (c.loopStep, c.modeStep);
            setSlot (ParameterTable::smoothLength.index, 1.0f, literalData().smoothLength);
        }

        ~ProcessorSong() { processor.setPlayHead (nullptr); }

        /** Plays two 8-bar spans and the next restart; the largest difference after the first second. */
        double play()
        {
            const auto spanBeats = 32.0;
            playUntil (spanBeats + c.switchAtBeat);
            literalGlobals().tempo = c.newTempo;
            setLoopAndMode (c.newLoopStep, c.newModeStep);

            if (c.relocateTo >= 0.0)
                literalGlobals().songPosition = c.relocateTo;

            // On through the end of the span the song is in after the switch, and the next restart.
            playUntil ((std::floor (literalGlobals().songPosition / spanBeats) + 1.0) * spanBeats + 4.0);
            return worst;
        }

    private:
        EngineData& literalData() { return literalContext.data(); }
        EngineGlobals& literalGlobals() { return literalContext.globals(); }

        void setSlot (int index, float value, ParameterRecord& literalRecord)
        {
            processor.setParameter (index, value);
            literalRecord.setCell (value);
        }

        void setLoopAndMode (int loopStep, int modeStep)
        {
            // The slot's value of a step, as a host sends it; the literal stage reads the same choice.
            processor.setParameter (ParameterTable::loopLength.index, (float) loopStep / (ParameterTable::loopLength.steps - 1));
            processor.setParameter (ParameterTable::mode.index, (float) modeStep / (ParameterTable::mode.steps - 1));
            literalData().loopLength.setChoice (loopStep);
            literalData().mode.setChoice (modeStep);
        }

        int nextBlockSize()
        {
            static constexpr int uneven[] = { 1, 700, 64, 1333, 512, 4096, 200, 511, 2, 97 };
            return c.unevenBlocks ? uneven[(blocks++) % std::size (uneven)] : 512;
        }

        void playUntil (double beat)
        {
            while (literalGlobals().songPosition < beat)
                playBlock (nextBlockSize());
        }

        void playBlock (int n)
        {
            // The host's position is the engine's own count, so the processor takes it as it is.
            head.set (literalGlobals().tempo, literalGlobals().songPosition, true);

            juce::AudioBuffer<float> buffer (2, n);
            std::vector<float> left ((size_t) n), right ((size_t) n);

            for (int i = 0; i < n; ++i)
            {
                left[(size_t) i] = noiseLeft[position % noiseLeft.size()];
                right[(size_t) i] = noiseRight[position % noiseRight.size()];
                ++position;
            }

            buffer.copyFrom (0, 0, left.data(), n);
            buffer.copyFrom (1, 0, right.data(), n);
            processor.processBlock (buffer, midi);

            // The processor runs its blocks in chunks of at most 512; the literal stage the same.
            for (int start = 0; start < n; start += 512)
            {
                const auto length = std::min (512, n - start);
                literal.process (left.data() + start, right.data() + start, length);
                literalGlobals().advanceSongPosition (length);
            }

            if (played >= (int64_t) c.rate)
                for (int i = 0; i < n; ++i)
                    worst = std::max ({ worst, (double) std::abs (buffer.getSample (0, i) - left[(size_t) i]),
                                        (double) std::abs (buffer.getSample (1, i) - right[(size_t) i]) });

            played += n;
        }

        const SongCase c;
        TestProcessor processor;
        TestPlayHead head;
        juce::MidiBuffer midi;
        EngineContext literalContext;
        LiteralSlowDown literal { literalContext };
        const std::vector<float> noiseLeft = noiseSignal ((1 << 20) + 11, 51);
        const std::vector<float> noiseRight = noiseSignal ((1 << 20) - 5, 52);
        size_t position = 0;
        size_t blocks = 0;
        int64_t played = 0;
        double worst = 0.0;
    };
}

namespace
{
    // One song a test, so that a run spreads the songs, minutes of audio each, over its cores.
    class ProcessorHistory : public ::testing::TestWithParam<SongCase>
    {
    };
}

TEST_P (ProcessorHistory, SwitchesMidSongHearWhatTheLiteralStageHears)
{
    EXPECT_LT (ProcessorSong (GetParam()).play(), literalTolerance) << GetParam().name;
}

// The formatter would break the table's rows apart.
// clang-format off
INSTANTIATE_TEST_SUITE_P (Songs, ProcessorHistory, ::testing::Values (
    SongCase { "120 BPM falls to 60 in the last bar, 8 bars 4x, 48 kHz", 48000.0, 120.0, 8, 2, 30.0, 8, 2, 60.0, false },
    SongCase { "2x to 4x mid-loop, 93.7 BPM, 44.1 kHz, uneven blocks", 44100.0, 93.7, 8, 1, 16.0, 8, 2, 93.7, true },
    SongCase { "1 bar 2x to 8 bars 4x in the last bar, 96 kHz, uneven blocks", 96000.0, 140.0, 5, 1, 29.0, 8, 2, 140.0, true },
    SongCase { "120 BPM falls to 80 mid-loop, 8 bars 1.5x, 48 kHz", 48000.0, 120.0, 8, 0, 16.0, 8, 0, 80.0, false },
    SongCase { "120 BPM falls to 40 in the last bar, 8 bars 4x, 44.1 kHz, uneven blocks", 44100.0, 120.0, 8, 2, 30.0, 8, 2, 40.0, true },
    SongCase { "160 BPM falls to 40 in the last bar, 8 bars 4x, 96 kHz", 96000.0, 160.0, 8, 2, 30.0, 8, 2, 40.0, false },
    SongCase { "relocated from 160 BPM into the last bar of a 40 BPM section, 8 bars 4x, 48 kHz, uneven blocks",
               48000.0, 160.0, 8, 2, 12.0, 8, 2, 40.0, true, 10 * 32.0 + 30.5 }));
// clang-format on
