/*
 * Renders two audio buffers as stacked waveform lanes over a beat grid and saves the picture as a
 * PNG. Drawing works on an in-memory image: each lane gets its background, then the grid, then the
 * waveform, then its name, so later layers cover earlier ones. The output's length sets the time
 * scale for the grid in both lanes. Saving draws first and touches the disk only afterwards.
 */
#include "WaveformPlot.h"
#include <cmath>

namespace
{
    const juce::Colour background (0xff17191d), laneColour (0xff1f2228), barColour (0xff8a919c),
        loopColour (0xff4f7fbf), inputColour (0xffa3a3a3), outputColour (0xff7fcb4b),
        textColour (0xffd8dce2);

    constexpr float margin = 10.0f, labelHeight = 18.0f;
}

juce::Image WaveformPlot::draw (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                double sampleRate, double tempo, double startBeats, double loopBeats) const
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);

    auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (margin);
    auto title = area.removeFromTop (labelHeight);
    const auto numSamples = output.getNumSamples();
    const auto seconds = numSamples / sampleRate;

    g.setColour (textColour);
    g.setFont (13.0f);
    g.drawText (juce::String (tempo, 1) + " BPM, " + juce::String (seconds, 2) + " s; bars in grey, loops of "
                    + juce::String (loopBeats, 2) + " beats in blue",
                title, juce::Justification::centredLeft);

    // One margin is set aside as the gap before halving. With height 200, 162 remain below the
    // title, so each lane gets (162 - 10) / 2 = 76.
    const auto laneHeight = (area.getHeight() - margin) / 2.0f;
    const auto inputLane = area.removeFromTop (laneHeight);
    area.removeFromTop (margin);
    const auto outputLane = area;

    for (auto [lane, audio, colour, name] : { std::make_tuple (inputLane, &input, inputColour, "Input"),
                                              std::make_tuple (outputLane, &output, outputColour, "Output") })
    {
        g.setColour (laneColour);
        g.fillRect (lane);
        drawGrid (g, lane, seconds, tempo, startBeats, loopBeats);
        // The smaller length keeps reads inside an input that is shorter than the output.
        drawWave (g, lane, *audio, juce::jmin (numSamples, audio->getNumSamples()), colour);
        g.setColour (textColour);
        g.drawText (name, lane.reduced (6.0f, 4.0f), juce::Justification::topLeft);
    }

    return image;
}

void WaveformPlot::drawGrid (juce::Graphics& g, juce::Rectangle<float> area, double seconds, double tempo,
                             double startBeats, double loopBeats) const
{
    const auto beatsShown = seconds * tempo / 60.0;
    // At 120 BPM, 8 s show 16 beats; starting at beat 4, beat 8 lands a quarter of the way across.
    const auto xForBeat = [&] (double beat) {
        return area.getX() + (float) ((beat - startBeats) / beatsShown) * area.getWidth();
    };

    // Loop boundaries first, so bar lines that coincide with them stay visible.
    for (auto [step, colour, thickness] : { std::make_tuple (loopBeats, loopColour, 1.0f),
                                            std::make_tuple (4.0, barColour, 1.5f) })
    {
        // Lines must average at least three pixels apart. A zero step divides to infinity and is
        // skipped too, or the loop below would never advance.
        if (beatsShown / step > area.getWidth() / 3.0)
            continue;   // too dense to draw

        g.setColour (colour.withAlpha (0.8f));
        // Lines sit on multiples of the step counted from beat 0, not from the start: from beat 5
        // with step 4, the first is at 8.
        for (auto line = std::ceil (startBeats / step) * step; line <= startBeats + beatsShown; line += step)
            g.drawLine (xForBeat (line), area.getY(), xForBeat (line), area.getBottom(), thickness);
    }
}

void WaveformPlot::drawWave (juce::Graphics& g, juce::Rectangle<float> lane, const juce::AudioBuffer<float>& audio,
                             int numSamples, juce::Colour colour) const
{
    const auto columns = (int) lane.getWidth();
    const auto centre = lane.getCentreY();
    const auto scale = lane.getHeight() * 0.45f;
    g.setColour (colour);

    for (int x = 0; x < columns && numSamples > 0; ++x)
    {
        // The 64-bit product avoids overflow: column 1000 of 10,000,000 samples already exceeds an
        // int.
        const auto first = (int) ((juce::int64) x * numSamples / columns);
        // Each column ends where the next begins, so no sample is missed; with fewer samples than
        // columns, it still reads one.
        const auto last = juce::jmax (first + 1, (int) ((juce::int64) (x + 1) * numSamples / columns));
        // Inverted limits, so the first channel's range replaces them.
        float low = 1.0f, high = -1.0f;

        for (int c = 0; c < audio.getNumChannels(); ++c)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (audio.getReadPointer (c, first), last - first);
            low = juce::jmin (low, range.getStart());
            high = juce::jmax (high, range.getEnd());
        }

        low = juce::jlimit (-1.0f, 1.0f, low);
        high = juce::jlimit (-1.0f, 1.0f, high);
        // y grows downwards, so the peak gives the top edge. The one-pixel minimum keeps silence
        // visible as a line.
        g.fillRect (lane.getX() + (float) x, centre - high * scale, 1.0f, juce::jmax (1.0f, (high - low) * scale));
    }
}

juce::Result WaveformPlot::write (const juce::File& png, const juce::AudioBuffer<float>& input,
                                  const juce::AudioBuffer<float>& output, double sampleRate, double tempo,
                                  double startBeats, double loopBeats) const
{
    const auto image = draw (input, output, sampleRate, tempo, startBeats, loopBeats);
    juce::TemporaryFile temporary (png);

    {
        // This scope closes the stream before the file is moved, since an open file can block the
        // replacement on Windows.
        auto stream = temporary.getFile().createOutputStream();
        juce::PNGImageFormat format;

        if (stream == nullptr || ! format.writeImageToStream (image, *stream))
            return juce::Result::fail ("Could not write the picture " + png.getFullPathName() + ".");
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("Could not move the picture to " + png.getFullPathName() + ".");

    return juce::Result::ok();
}
