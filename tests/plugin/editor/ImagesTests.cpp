/*
 * Holds the embedded pictures to one table of expected values, then checks how the editor uses
 * them. The table drives both the parameterised test, which looks at the PNG header and the
 * decoded image, and the loop over strip frames, so a new row gets both. The fixture tests work on
 * an open editor's background and help screen. The last test renders a snapshot and compares it
 * with the background picture at three points.
 */
#include "controls/SplashClickArea.h"
#include "controls/framework/ImagePanel.h"
#include "resources/EmbeddedImages.h"
#include "tests/support/EditorTestSupport.h"
#include "tools/images/EditorSnapshot.h"

namespace
{
    struct PictureSpec
    {
        const char* name;
        EmbeddedData (*picture)();
        int width, height;
        bool alpha;
        // Frames are stacked downwards at equal height, so height must divide by this: 400 / 4
        // gives 100 rows each, 69 / 3 gives 23.
        int frames;
    };

    std::ostream& operator<< (std::ostream& s, const PictureSpec& p) { return s << p.name; }

    const PictureSpec pictures[] = {
        { "background", EmbeddedImages::background, 500, 335, false, 1 },
        { "help", EmbeddedImages::helpScreen, 500, 335, false, 1 },
        { "power", EmbeddedImages::powerButton, 138, 400, true, 4 },
        { "choice", EmbeddedImages::choiceButton, 52, 136, true, 4 },
        { "headphones", EmbeddedImages::headphones, 16, 16, true, 1 },
        { "menu", EmbeddedImages::menuIcon, 26, 69, true, 3 },
        { "productLogo", EmbeddedImages::productLogo, 161, 34, false, 1 },
        { "makerLogo", EmbeddedImages::makerLogo, 69, 35, false, 1 },
    };

    class EmbeddedPicture : public ::testing::TestWithParam<PictureSpec>
    {};

    /** Bit depth, colour type and interlace method from the PNG header. */
    std::array<int, 3> pngHeader (const EmbeddedData& png)
    {
        // The signature takes 8 bytes and the IHDR chunk's length and type 8 more. Width and
        // height fill bytes 16 to 23, so depth is at 24, colour type at 25 and interlace at 28.
        const auto* bytes = static_cast<const juce::uint8*> (png.data);
        return { bytes[24], bytes[25], bytes[28] };
    }
}

TEST_P (EmbeddedPicture, DecodesWithItsSizeTypeAndFrames)
{
    const auto spec = GetParam();
    const auto png = spec.picture();
    const auto image = png.decodeImage();

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), spec.width);
    EXPECT_EQ (image.getHeight(), spec.height);
    EXPECT_EQ (image.hasAlphaChannel(), spec.alpha);
    EXPECT_EQ (spec.height % spec.frames, 0);

    const auto header = pngHeader (png);
    EXPECT_EQ (header[0], 8) << "8 bits per channel";
    EXPECT_EQ (header[1], spec.alpha ? 6 : 2) << "RGBA or RGB";
    EXPECT_EQ (header[2], 0) << "not interlaced";
}

// The name becomes part of the test's name, so each row needs its own, without spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P (Images, EmbeddedPicture, ::testing::ValuesIn (pictures),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST (Images, EveryFrameOfAStripHasSomethingInIt)
{
    for (const auto& spec : pictures)
    {
        const auto image = spec.picture().decodeImage();
        const auto frameHeight = spec.height / spec.frames;

        for (int frame = 0; frame < spec.frames; ++frame)
        {
            // A window on one frame: frame 2 of "power" starts at row 200, and y counts from
            // there. Pictures without alpha read as opaque, so this says something about the
            // transparent strips only.
            juce::Image::BitmapData pixels (image, 0, frame * frameHeight, spec.width, frameHeight);
            int visible = 0;

            for (int y = 0; y < frameHeight; ++y)
                for (int x = 0; x < spec.width; ++x)
                    visible += pixels.getPixelColour (x, y).getAlpha() > 0 ? 1 : 0;

            EXPECT_GT (visible, 0) << spec.name << " frame " << frame;
        }
    }
}

TEST_F (EditorFixture, AReopenedEditorUsesTheCachedPictures)
{
    // These handles share ownership of the pixel data, and comparing two images compares that
    // data's identity, not the colours.
    const auto firstBackground = editor->getBackground().getImage();
    const auto firstHelp = editor->getHelpScreen().getImage();

    // From here until the next line the editor pointer refers to a destroyed editor.
    holder.reset();
    editor = &openEditor (processor, holder);

    // The same pixel data: decoded once, while the cache holds it.
    EXPECT_EQ (editor->getBackground().getImage(), firstBackground);
    EXPECT_EQ (editor->getHelpScreen().getImage(), firstHelp);
}

TEST_F (EditorFixture, HelpScreenOpensFromTheLogosAndClosesOnAnyClick)
{
    auto& help = editor->getHelpScreen();
    EXPECT_FALSE (help.isVisible());
    EXPECT_EQ (help.getBounds(), juce::Rectangle<int> (0, 0, 500, 335));
    // Children are ordered from back to front, so the last one is drawn on top.
    EXPECT_EQ (editor->getIndexOfChildComponent (&help), editor->getNumChildComponents() - 1) << "above everything";

    std::vector<SplashClickArea*> logoAreas;
    for (auto* child : editor->getBackground().getChildren())
        if (auto* area = dynamic_cast<SplashClickArea*> (child))
            logoAreas.push_back (area);

    ASSERT_EQ (logoAreas.size(), 2u);
    EXPECT_EQ (logoAreas[0]->getBounds(), juce::Rectangle<int> (170, 15, 161, 34));
    EXPECT_EQ (logoAreas[1]->getBounds(), juce::Rectangle<int> (0, 0, 69, 35));

    const juce::ModifierKeys noKeys;
    for (auto* area : logoAreas)
    {
        area->mouseUp (mouseEventAt (*area, { 5.0f, 5.0f }, { 5.0f, 5.0f }, noKeys));
        EXPECT_TRUE (help.isVisible());

        // Closing it in each pass makes the second area open a hidden screen again.
        help.mouseUp (mouseEventAt (help, { 250.0f, 200.0f }, { 250.0f, 200.0f }, noKeys));
        EXPECT_FALSE (help.isVisible());
    }
}

TEST (Images, ASnapshotOfTheEditorShowsTheBackground)
{
    TestProcessor processor;
    const auto snapshot = EditorSnapshot::render (processor);
    const auto background = EmbeddedImages::background().decodeImage();

    // With equal bounds a point means the same pixel in both images.
    ASSERT_EQ (snapshot.getBounds(), background.getBounds());

    // Away from the controls, the editor is exactly its background picture.
    for (auto point : { juce::Point<int> (100, 20), juce::Point<int> (160, 110), juce::Point<int> (480, 320) })
        EXPECT_EQ (snapshot.getPixelAt (point.x, point.y).getARGB(), background.getPixelAt (point.x, point.y).getARGB())
            << point.toString();
}
