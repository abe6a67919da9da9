#pragma once

// What the project's own test hosts share, whatever the plug-in format they load: the report of
// checks, the test signal and the transport it plays with, and the comparisons with another
// build's render, saved record and editor picture.

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace checks
{
    //==============================================================================
    // What every check compares against.
    constexpr int expectedParameterCount = 48;
    constexpr int stateSize = 224;
    constexpr int editorWidth = 500, editorHeight = 335;

    constexpr double sampleRate = 44100.0;
    constexpr double tempo = 132.0;
    constexpr int maxBlockSize = 512;
    constexpr int stoppedFrames = 22050;   // half a second before the transport starts
    constexpr int totalFrames = 8 * 44100;
    constexpr int blockSizes[] = { 512, 97, 256, 333, 1, 511, 128 };

    // The Windows and Linux builds come from different compilers and maths libraries.
    constexpr double crossBuildTolerance = 1.0e-6;

    // The Windows editor draws its text with GDI and the Linux editor with JUCE's own typeface
    // renderer, so the letters' edges differ; the pictures, the controls and the colours do not.
    // A pixel counts as different when a channel is off by more than this,
    constexpr int pixelChannelTolerance = 24;
    // and at most this share of the editor's pixels may differ so.
    constexpr double differentPixelShare = 0.01;

    //==============================================================================
    /** A test host's command line: the plug-in, then options with a file each. */
    struct Options
    {
        std::string plugin;
        std::string writePath;         // --write: the renders, interleaved float32 stereo
        std::string comparePath;       // --compare: the renders of another build, to compare with
        std::string saveStatePath;     // --save-state: the instance's record
        std::string loadStatePath;     // --load-state: a record of another build's, to load
        std::string editorReference;   // --editor: the editor's picture is compared with this BMP
        std::string screenshotPath;    // --screenshot: the editor's picture is saved as a BMP
    };

    bool parseOptions (int argc, char** argv, Options& options);

    //==============================================================================
    /** Prints one line for a check and counts it. */
    void expect (bool ok, const std::string& check, const std::string& detail = {});
    int passed();
    int failed();

    /** Ends the report with "N passed, N failed"; returns the process's exit code. */
    int finish();

    std::string format (const char* pattern, double a, double b = 0.0);

    //==============================================================================
    // The saved record: a header, the program's name and the 48 values as floats.
    float floatAt (const std::vector<unsigned char>& bytes, size_t offset);
    uint32_t bitsOf (float value);
    constexpr size_t valueOffset (int slot) { return 4 + 28 + 4 * (size_t) slot; }

    /** The record with some values changed (unchanged if it is not a record). */
    std::vector<unsigned char> withValues (std::vector<unsigned char> state,
                                           std::initializer_list<std::pair<int, float>> values);

    /** A record of another build's, with values and the name changed, so that loading it shows. */
    std::vector<unsigned char> changedRecord (std::vector<unsigned char> record);
    constexpr int changedSlot = 28;   // the mix, set to 0.25 in the changed record
    constexpr float changedValue = 0.25f;

    /** How a host reaches an instance's saved record. */
    struct RecordAccess
    {
        std::function<std::vector<unsigned char>()> save;
        std::function<void (const std::vector<unsigned char>&)> load;
        std::function<float (int slot)> value;   // a parameter's normalised value, as the host sees it
    };

    /** Writes the instance's record to savePath (when given); loads the record in loadPath, which
        another build or format saved, with some values changed, and checks that the instance takes
        them and saves the record back byte for byte. The instance keeps its own record.
    */
    void exchangeRecords (const RecordAccess& instance, const std::string& savePath, const std::string& loadPath);

    std::vector<unsigned char> readFile (const std::string& path);
    void writeFile (const std::string& path, const std::vector<unsigned char>& bytes, const std::string& what);

    //==============================================================================
    /** Two saw waves and a decaying noise burst on every beat, interleaved stereo, made from
        integer phases and float multiplications only, so every build produces the same samples.
    */
    std::vector<float> makeInput();

    /** The song position at a frame of the render: the transport stops for stoppedFrames, then
        plays from the song's start.
    */
    struct SongPosition
    {
        bool playing = false;
        double samples = 0.0;   // from the song's start
        double beats = 0.0;
        double barStartBeats = 0.0;
        int bar = 0;
    };

    SongPosition songPositionAt (int frame);

    /** The frames of the block that starts at a frame: the sizes above in turn, cut where the
        transport starts.
    */
    int blockFramesAt (int start, size_t blockIndex);

    /** How renderInBlocks drives the instances: beginBlock before each block (the transport, the
        events), process for each instance in turn with the block's input copied into ins,
        endBlock after the last instance (the host's idle work).
    */
    struct BlockRender
    {
        std::function<void (int start, int frames)> beginBlock = [] (int, int) {};
        std::function<void (size_t instance, int frames, float** ins, float** outs)> process;
        std::function<void()> endBlock = [] {};
    };

    /** Runs the same input through every instance, block by block in turn (blockFramesAt): half a
        second with the transport stopped, then playing from the song's start. Returns each
        instance's output, interleaved stereo as the input.
    */
    std::vector<std::vector<float>> renderInBlocks (size_t instances, const std::vector<float>& input, const BlockRender& block);

    /** The settings of the second render: the band split, the 4x mode, percussive smoothing and
        the dry/wet blend, all of which the defaults leave out.
    */
    std::vector<unsigned char> withOtherSettings (const std::vector<unsigned char>& defaults);

    /** What checkAudio needs of an instance besides its record: a render of the input (the second
        one with the other settings), how that render's settings read in the report, and what
        else to check after it.
    */
    struct AudioRun
    {
        std::function<std::vector<float> (bool otherSettings)> render;
        std::string otherSettingsName;
        std::function<void()> afterOtherSettings = [] {};
    };

    /** Renders with the defaults and with the other settings, checks both, and writes them or
        compares them with another build's (--write, --compare); the instance gets its defaults
        back. Returns the render with the defaults.
    */
    std::vector<float> checkAudio (const RecordAccess& instance, const AudioRun& run, const std::vector<float>& input,
                                   const Options& options);

    /** Two more instances next to the first, processing in turn, each as if alone; renderBoth is
        called only when both could be made.
    */
    void checkInstancesSideBySide (bool bothMade, const std::function<std::vector<std::vector<float>>()>& renderBoth,
                                   const std::vector<float>& firstRender);

    /** A test host's run: its command line (usage names what it takes after the program), a line
        naming the plug-in and the platform, the checks, and the report. Returns the exit code.
    */
    int runHost (int argc, char** argv, const char* usage, const char* hostName, const std::function<void (const Options&)>& runChecks);

    /** Finite, and slowed down while the transport plays. */
    void checkRender (const std::vector<float>& input, const std::vector<float>& output, const std::string& settings);

    void writeRender (const std::string& path, const std::vector<float>& samples);

    /** The render against one written by another build (interleaved float32 stereo). */
    void compareRenders (const std::vector<float>& output, const std::string& referencePath);

    //==============================================================================
    size_t colourCount (const std::vector<uint32_t>& pixels);

    /** The editor's pixels (0xRRGGBB, top row first) against a 24-bit BMP of another build's. */
    void compareWithPicture (const std::vector<uint32_t>& pixels, int width, int height, const std::string& referencePath,
                             const std::string& what);
}
