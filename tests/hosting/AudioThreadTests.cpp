#include "HostingTestSupport.h"
#include "tests/support/CountingPlayHead.h"
#include "tools/clap/ClapPluginInstance.h"
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

// A host plays a song in real time on an audio thread of its own, while nothing else of the
// plug-in's gets to run: a CLAP host that offers no timer support, or a VST3 or VST 2.4 host
// whose message thread is busy for the whole song. Whatever the song does (a tempo that falls to
// a quarter in the last bar of an 8-bar loop at "4x", a relocation into a slow section), the
// audio thread must not take a page fault: every byte it touches was made ready before it ran.

namespace
{
    struct PacedHost
    {
        const char* name;
        BuiltBinary binary;
    };

    void PrintTo (const PacedHost& host, std::ostream* out)
    {
        *out << host.name;
    }

    long pageFaultsOfThisThread()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }

    std::unique_ptr<juce::AudioPluginInstance> loadForPacedSong (const BuiltBinary& binary, juce::String& error)
    {
        if (juce::String (binary.format) == "CLAP")
            return ClapPluginInstance::load (juce::File (binary.path), hostSampleRate, hostBlockSize, error, false);

        return loadBuilt (binary, error);
    }

    class PacedSong : public ::testing::TestWithParam<PacedHost>
    {
    };
}

TEST_P (PacedSong, TheAudioThreadTakesNoPageFaultFromItsSecondBlockOn)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory takes page faults of its own";
#else
    juce::String error;
    auto plugin = loadForPacedSong (GetParam().binary, error);
    ASSERT_NE (plugin, nullptr) << error;

    CountingPlayHead head (hostSampleRate, 240.0);
    plugin->setPlayHead (&head);
    parameterNamed (*plugin, "Loop Length").setValueNotifyingHost (1.0f);   // 8 bars
    parameterNamed (*plugin, "Mode").setValueNotifyingHost (1.0f);          // "4x"
    plugin->prepareToPlay (hostSampleRate, hostBlockSize);

    // 240 BPM for 7.5 bars, a quarter of that from the last bar on (the replay reads three times
    // as far back as the loop has played at once), then the host jumps into the last bar of a
    // 60 BPM section: about 10 s, paced as the sound card would.
    const auto blockSeconds = hostBlockSize / hostSampleRate;
    const auto blocks = (int) (10.0 / blockSeconds);
    std::atomic<long> faults { 0 };

    std::thread audioThread ([&] {
        juce::AudioBuffer<float> buffer (2, hostBlockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);
        const auto started = std::chrono::steady_clock::now();
        auto relocated = false;

        for (int block = 0; block < blocks; ++block)
        {
            if (head.position() >= 30.0 && head.getTempo() == 240.0)
                head.setTempo (60.0);

            if (! relocated && head.getTempo() == 60.0 && head.position() >= 31.0)
            {
                head.moveTo (10 * 32.0 + 30.5);
                relocated = true;
            }

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < hostBlockSize; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

            const auto before = pageFaultsOfThisThread();
            plugin->processBlock (buffer, midi);

            if (block > 0)
                faults += pageFaultsOfThisThread() - before;

            head.advance (hostBlockSize);
            std::this_thread::sleep_until (started + std::chrono::duration<double> ((block + 1) * blockSeconds));
        }
    });

    // The message thread is busy elsewhere for the whole song: no timer or message of the
    // plug-in's runs until the audio thread is done.
    audioThread.join();

    plugin->releaseResources();
    plugin->setPlayHead (nullptr);
    EXPECT_EQ (faults.load(), 0) << GetParam().name;
#endif
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Hosts, PacedSong, ::testing::Values (
    PacedHost { "a CLAP host without timer support", { "CLAP", LENTAMO_CLAP_BINARY } },
    PacedHost { "a VST3 host whose message thread is busy", { "VST3", LENTAMO_VST3_BUNDLE } },
    PacedHost { "a VST 2.4 host whose message thread is busy", { "VST", LENTAMO_VST2_LIBRARY } }));
// clang-format on
