# The LV2 plug-in reads the song position the way Ardour sends it.
#
# JUCE's LV2 client takes the song position only from time:beat. Hosts such as Ardour send
# time:bar and time:barBeat with the metre instead, and never time:beat, so the plug-in got a tempo
# and a playing transport but no position. The LV2 target compiles a copy of Debian's client with
# one addition: when time:beat is missing, BarBeatPosition (processor/) works out the position in
# quarter notes and the tempo from the bar, the beat in the bar, the metre, the float tempo and
# time:frame, counting on from the host's timeline while it plays at one tempo. And a host sends
# time:Position only when the transport changes (Ardour at small buffers once a beat), leaving the
# plug-in to play on by itself in between, where JUCE's client forgets the last position and sees
# the transport stopped: the copy plays on from the last position instead. Each edit must find
# the text it expects in Debian's file; when JUCE changes, the configure step stops here instead of
# building an unpatched client.
#
# Included by the top-level CMakeLists.txt once the plug-in targets exist.

# JUCE hands its LV2 wrapper source to Lentamo_LV2 through this interface target; Debian's wrapper
# source does nothing but include the client, and the patched copy takes its place.
get_target_property (lentamo_lv2_sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
list (FILTER lentamo_lv2_sources INCLUDE REGEX "/juce_audio_plugin_client_LV2\\.cpp$")
if (NOT lentamo_lv2_sources)
    message (FATAL_ERROR "juce_audio_plugin_client_LV2 no longer carries juce_audio_plugin_client_LV2.cpp; "
                         "check cmake/Lv2SongPosition.cmake against this JUCE.")
endif()
set (lentamo_lv2_wrapper "${lentamo_lv2_sources}")
get_filename_component (lentamo_lv2_module "${lentamo_lv2_wrapper}" DIRECTORY)
set (lentamo_lv2_client "${lentamo_lv2_module}/LV2/juce_LV2_Client.cpp")
set (lentamo_lv2_patched "${CMAKE_BINARY_DIR}/lv2-client/juce_LV2_Client.cpp")

file (READ "${lentamo_lv2_client}" lentamo_lv2_text)

function (lentamo_lv2_client_edit expected replacement)
    string (FIND "${lentamo_lv2_text}" "${expected}" found)
    if (found EQUAL -1)
        message (FATAL_ERROR "${lentamo_lv2_client} no longer holds \"${expected}\"; "
                             "check how this JUCE reads the LV2 song position (cmake/Lv2SongPosition.cmake).")
    endif()
    string (REPLACE "${expected}" "${replacement}" edited "${lentamo_lv2_text}")
    set (lentamo_lv2_text "${edited}" PARENT_SCOPE)
endfunction()

lentamo_lv2_client_edit ("        const LV2_Atom* atomBeat           = nullptr;\n"
                         "        const LV2_Atom* atomBeat           = nullptr;\n        const LV2_Atom* atomBarBeat        = nullptr;\n")
lentamo_lv2_client_edit ("{ mLV2_TIME__beat,              &atomBeat },\n"
                         "{ mLV2_TIME__beat,              &atomBeat },\n                                        { mLV2_TIME__barBeat,           &atomBarBeat },\n")
lentamo_lv2_client_edit ("    X (LV2_TIME__beat)\n"
                         "    X (LV2_TIME__beat)\n    X (LV2_TIME__barBeat)\n")
lentamo_lv2_client_edit ("#include <juce_audio_processors/format_types/juce_LV2Common.h>\n"
                         "#include <juce_audio_processors/format_types/juce_LV2Common.h>\n#include \"engine/BarBeatPosition.h\"\n")
lentamo_lv2_client_edit ("    Optional<PositionInfo> info;\n    double sampleRate;\n"
                         "    Optional<PositionInfo> info;\n    double sampleRate;\n    BarBeatPosition barBeatPosition;\n")
lentamo_lv2_client_edit ("        info->setPpqPosition (parser.parseNumericAtom<double> (atomBeat));\n"
[=[        info->setPpqPosition (parser.parseNumericAtom<double> (atomBeat));

        // Lentamo: hosts that send the bar and the beat in the bar instead of time:beat
        const auto bar = parser.parseNumericAtom<int64_t> (atomBar);
        const auto barBeat = parser.parseNumericAtom<float> (atomBarBeat);
        const auto bpm = parser.parseNumericAtom<float> (atomBeatsPerMinute);
        const auto frame = parser.parseNumericAtom<int64_t> (atomFrame);

        if (! info->getPpqPosition().hasValue() && bar && barBeat && bpm && numerator && denominator)
        {
            const BarBeatPosition::Figures figures { *bar, *barBeat, (double) *numerator, (int) *denominator, *bpm,
                                                     frame ? std::optional<int64_t> (*frame) : std::nullopt,
                                                     parser.parseNumericAtom<float> (atomSpeed).orFallback (0.0f) != 0.0f };

            if (const auto position = barBeatPosition.read (figures, sampleRate))
            {
                info->setPpqPosition (position->quarters);
                info->setBpm (position->tempo);
            }
        }
]=])

lentamo_lv2_client_edit ("    void invalidate() { info = nullopt; }\n"
[=[    // Lentamo: a cycle without a time:Position plays on from the last one, as LV2 asks.
    void invalidate (uint32_t numSteps)
    {
        if (info.hasValue() && info->getIsPlaying() && sampleRate > 0.0)
        {
            const auto played = (double) stepsOfLastCycle;

            if (const auto ppq = info->getPpqPosition(); ppq.hasValue() && info->getBpm().hasValue())
                info->setPpqPosition (*ppq + played * *info->getBpm() / (60.0 * sampleRate));

            if (const auto samples = info->getTimeInSamples(); samples.hasValue())
            {
                info->setTimeInSamples (*samples + (int64_t) stepsOfLastCycle);
                info->setTimeInSeconds ((double) (*samples + (int64_t) stepsOfLastCycle) / sampleRate);
            }
        }

        stepsOfLastCycle = numSteps;
    }

    uint32_t stepsOfLastCycle = 0;
]=])
lentamo_lv2_client_edit ("        playHead.invalidate();\n" "        playHead.invalidate (numSteps);\n")

# Written only when the text changes, so a reconfigure does not rebuild the LV2 plug-in.
file (WRITE "${lentamo_lv2_patched}.new" "${lentamo_lv2_text}")
configure_file ("${lentamo_lv2_patched}.new" "${lentamo_lv2_patched}" COPYONLY)
file (REMOVE "${lentamo_lv2_patched}.new")
set_property (DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${lentamo_lv2_client}")

# The copy in place of Debian's wrapper source, for every target that links the LV2 client.
get_target_property (lentamo_lv2_sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
list (FIND lentamo_lv2_sources "${lentamo_lv2_wrapper}" lentamo_lv2_index)
list (REMOVE_AT lentamo_lv2_sources ${lentamo_lv2_index})
list (INSERT lentamo_lv2_sources ${lentamo_lv2_index} "${lentamo_lv2_patched}")
set_target_properties (juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${lentamo_lv2_sources}")
