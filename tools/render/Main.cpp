// lentamo-render: renders audio files through the Lentamo plug-in, hosted as a DAW hosts it.
#include "Renderer.h"
#include "Terminal.h"
#include <iostream>

namespace
{
    // Redraws one line in place: the carriage return goes back to its start without a new line.
    // The fraction must lie from 0 to 1, or a repeat count would go negative; 0.5 gives 20 marks,
    // 20 spaces and 50%.
    void drawProgress (double fraction)
    {
        constexpr int width = 40;
        const auto filled = (int) (fraction * width);
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), ' ') << "] "
                  << (int) (fraction * 100.0) << "%" << std::flush;

        // The renderer's last call passes exactly 1, which ends the line so that later output
        // starts on a fresh one.
        if (fraction >= 1.0)
            std::cerr << "\n";
    }

    // Returns the exit code: 2 for a mistake in the arguments, 1 when loading or rendering fails,
    // 0 otherwise. Errors and progress go to the error stream, so standard output holds only
    // results.
    int run (const juce::StringArray& arguments)
    {
        juce::String error;
        const auto options = RenderOptions::parse (arguments, error);

        if (! options)
        {
            std::cerr << "lentamo-render: " << error << "\n";
            return 2;
        }

        if (options->showHelp)
        {
            std::cout << RenderOptions::usage();
            return 0;
        }

        Renderer renderer (*options);

        if (options->listParameters)
        {
            juce::String listing;
            if (auto listed = renderer.listParameters (listing); listed.failed())
            {
                std::cerr << "lentamo-render: " << listed.getErrorMessage() << "\n";
                return 1;
            }

            std::cout << listing;
            return 0;
        }

        // An empty function means no progress; the renderer tests for it before each call.
        Renderer::Progress progress;
        if (! options->quiet && Terminal::isErrorStreamATerminal())
            progress = [] (double fraction) { drawProgress (fraction); };

        Renderer::Summary summary;
        if (auto rendered = renderer.render (summary, progress); rendered.failed())
        {
            std::cerr << "lentamo-render: " << rendered.getErrorMessage() << "\n";
            return 1;
        }

        // The speed is audio seconds over processing seconds, and the lower bound on the divisor
        // avoids dividing by zero on a very short render.
        if (! options->quiet)
        {
            std::cout << "Wrote " << options->output.getFullPathName() << " (" << juce::String (summary.seconds, 2)
                      << " s through " << summary.pluginDescription << ", "
                      << juce::String (summary.seconds / juce::jmax (1e-6, summary.renderSeconds), 1) << "x real time)\n";
            if (options->plot != juce::File())
                std::cout << "Wrote " << options->plot.getFullPathName() << "\n";
        }

        return 0;
    }
}

int main (int argc, char** argv)
{
    // Must outlive the renderer and the plug-in it hosts, which both end inside run.
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return run (arguments);
}
