/*
 * Checks the oscilloscope's picture pixel by pixel. fill() records known samples into a trace and
 * sets its write position, render() lets the view update and paints it into an image, and extent()
 * reports which rows of a pixel column have paint. The view and the tests share the processor's
 * trace set and the settings object, so a test changes either one and renders again. Resizing the
 * view can clear the traces, so they have to be filled after it.
 */
#include "controls/Oscilloscope.h"
#include "engine/AudioProcessorMixin.h"
#include "tests/support/EditorTestSupport.h"
#include <functional>

namespace
{
    using Column = std::pair<float, float>;   // smallest and largest sample

    /** Where a pixel column has paint: its topmost and bottommost row, or (-1, -1). */
    std::pair<int, int> extent (const juce::Image& image, int x)
    {
        std::pair<int, int> rows { -1, -1 };

        for (int y = 0; y < image.getHeight(); ++y)
        {
            // The limit skips faint pixels. White at half alpha is about 128 and passes, but the
            // much weaker colour of the alpha test would not, which is why that test reads its
            // pixels directly.
            if (image.getPixelAt (x, y).getAlpha() >= 32)
            {
                if (rows.first < 0)
                    rows.first = y;
                rows.second = y;
            }
        }

        return rows;
    }

    class Scope : public EditorFixture
    {
    protected:
        Scope()
        {
            view.setBounds (200, 121, 100, 64);
            view.setColours (juce::Colours::red, juce::Colours::white);
        }

        ScopeTrace& trace (int i) { return *traces->traces[i]; }

        /** Records two bars in which capture column c gets the samples of column (c), four
            samples a column, and leaves the write position at the given column.
        */
        void fill (int i, const std::function<Column (int)>& column, float writePosition = 0.0f)
        {
            // At 44100 samples a second and 400 samples a bar, each of 100 columns gets four
            // samples.
            constexpr float fourSamplesAColumn = 44100.0f / 400.0f;   // bars per second
            auto& t = trace (i);
            t.startSegment (0.0f, fourSamplesAColumn);

            std::vector<float> samples;
            // The column's two extremes alternate, so its smallest and largest sample are known
            // exactly. Two bars of 100 columns make 800 samples, and one more follows.
            for (int bar = 0; bar < 2; ++bar)
                for (int c = 0; c < t.getColumns(); ++c)
                    for (auto x : { column (c).first, column (c).second, column (c).first, column (c).second })
                        samples.push_back (x);
            samples.push_back (0.0f);   // the first sample of the next bar stores the last column

            t.capture (samples.data(), (int) samples.size());
            // Starting a new segment moves the write position without recording anything. It is
            // given as a fraction of the bar, so column 37 of 100 becomes 0.37.
            t.startSegment (writePosition / (float) t.getColumns(), fourSamplesAColumn);
        }

        void fillAll (const std::function<Column (int)>& column)
        {
            for (int i = 0; i < ScopeTraceSet::numTraces; ++i)
                fill (i, column);
        }

        juce::Image render()
        {
            // The update comes before painting and is called by hand, so the test does not depend
            // on a running timer.
            view.onTimer();
            // The last argument clears the image, so each pixel that has alpha was painted by the
            // view.
            juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
            juce::Graphics g (image);
            view.paint (g);
            return image;
        }

        ScopeTraceSet* traces = processor.getCapture()->getTraceSet (0);
        // The settings and the trace pointer stand above the view because its initialiser uses
        // both.
        OscilloscopeSettings settings;
        Oscilloscope view { *editor, settings, traces };
    };

    const Column silence { 0.0f, 0.0f }, fullScale { -1.0f, 1.0f };
    // The lane is 64 pixels high with its centre line on row 32, and a full half is 31 pixels: 32
    // - 31 = 1 and 32 + 31 = 63.
    const std::pair<int, int> centreDot { 32, 32 }, wholeLane { 1, 63 };
}

TEST_F (Scope, TheWritePositionIsAtTheLeftEdge)
{
    struct Case
    {
        float position;
        int signalColumn;
        int pixelColumn;
        bool fixed;
    };
    // The pixel column is the signal column minus the whole part of the position, wrapped at 100.
    // So 36 - 37 = -1 lands at 99, and a position of 99.5 counts as 99. With fixed columns nothing
    // is shifted.
    const Case cases[] = {
        { 37.0f, 37, 0, false },
        { 37.0f, 36, 99, false },
        { 0.0f, 5, 5, false },
        { 99.5f, 99, 0, false },
        { 37.0f, 5, 5, true },
    };

    for (const auto& c : cases)
    {
        settings.fixedColumns = c.fixed ? 1 : 0;
        fillAll ([] (int) { return silence; });
        // Overwrites one trace after all were silenced. The other output trace keeps position 0,
        // which does not matter, as silence looks the same at any shift.
        fill (
            ScopeTraceSet::outputLeft, [&c] (int column) { return column == c.signalColumn ? fullScale : silence; }, c.position);
        ASSERT_FLOAT_EQ (trace (ScopeTraceSet::outputLeft).getPosition(), c.position);

        const auto image = render();

        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (extent (image, x), x == c.pixelColumn ? wholeLane : centreDot)
                << "pixel column " << x << ", write position " << c.position << ", signal in column " << c.signalColumn;
    }
}

TEST_F (Scope, ColumnsSpanTheirExtremesClippedToTheLane)
{
    struct Case
    {
        Column column;
        std::pair<int, int> rows;
    };
    const Case cases[] = {
        { silence, centreDot },   // one dot per column on the centre line
        { fullScale, wholeLane },
        { { -3.0f, 3.0f }, wholeLane },                      // clipped
        { { -10.0f / 31.0f, 20.0f / 31.0f }, { 12, 42 } },   // 31 pixels for a full half
    };

    for (const auto& c : cases)
    {
        fillAll ([&c] (int) { return c.column; });
        const auto image = render();

        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (extent (image, x), c.rows) << "pixel column " << x << " for " << c.column.first << ".." << c.column.second;
    }
}

TEST_F (Scope, DrawsTheShownChannelsOfTheShownPairAtHalfAlpha)
{
    // Alpha 0x1e is 30, and half of it is 15. Where both channels overlap, 15 + 15 * (1 - 15/255)
    // gives about 29.
    view.setColours (juce::Colours::red, juce::Colour (0x1effffff));
    fillAll ([] (int) { return silence; });
    fill (ScopeTraceSet::inputLeft, [] (int) { return fullScale; });   // the input is not shown

    struct Case
    {
        uint8_t showOutput, showLeft, showRight;
        int alpha;
    };
    const Case cases[] = {
        { 1, 1, 1, 29 },   // 15 over 15
        { 1, 1, 0, 15 },
        { 1, 0, 1, 15 },
        { 1, 0, 0, 0 },
        { 0, 1, 1, 0 },
    };

    for (const auto& c : cases)
    {
        settings.showOutput = c.showOutput;
        settings.showLeft = c.showLeft;
        settings.showRight = c.showRight;
        const auto image = render();

        EXPECT_EQ (view.isActive(), c.alpha > 0);
        EXPECT_NEAR (image.getPixelAt (50, 32).getAlpha(), c.alpha, 1) << (int) c.showOutput << (int) c.showLeft << (int) c.showRight;
        // Row 10 is away from the centre line, so paint here would come from the full-scale input
        // trace.
        EXPECT_EQ (image.getPixelAt (50, 10).getAlpha(), 0);
    }
}

TEST_F (Scope, TheViewGivesTheTracesItsWidthUpToTheirHundredColumns)
{
    struct Case
    {
        int width;
        int columns;
    };
    // The order matters. Going from 50 to 120 raises the columns from 50 to 100 and clears the
    // traces, but going from 120 to 100 leaves them at 100, so the last case keeps its samples.
    const Case cases[] = { { 50, 50 }, { 120, 100 }, { 100, 100 } };

    for (const auto& c : cases)
    {
        fillAll ([] (int) { return fullScale; });
        view.setSize (c.width, 64);

        for (int i = 0; i < ScopeTraceSet::numTraces; ++i)
        {
            EXPECT_EQ (trace (i).getColumns(), c.columns) << c.width;
            EXPECT_EQ (trace (i).getMaximum (10), c.width == 100 ? 1.0f : 0.0f) << "cleared when the width changed";
        }

        // A view wider than the traces leaves the pixel columns beyond them empty.
        fillAll ([] (int) { return fullScale; });
        const auto image = render();
        EXPECT_EQ (extent (image, c.columns - 1), wholeLane) << c.width;
        if (c.width > c.columns)
        {
            EXPECT_EQ (extent (image, c.columns), std::make_pair (-1, -1)) << c.width;
        }
    }
}
