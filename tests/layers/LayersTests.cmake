# The include checker's verdicts on a table of includes (cmake/Layers.cmake), run by ctest with
#     cmake -P tests/layers/LayersTests.cmake
# Each case is a file, an include as written in it ("<...>" for an angle-bracket include, the path
# alone for a quoted one) and the verdict the layers must give. The included files are real, so
# the table follows the tree; the including files need not be.
cmake_minimum_required (VERSION 3.22)
include ("${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layers.cmake")

set (cases
    # The core: the engine may use the parameter model and the messaging, not the processor shell.
    "engine/EngineData.h              | model/ParameterTable.h                  | allowed"
    "engine/SlowDown.cpp              | engine/SlowDown.h                       | allowed"
    "engine/AudioProcessorMixin.h     | messaging/EventHandler.h                | allowed"
    "engine/EngineData.h              | processor/AudioProcessor.h              | refused"
    "engine/ToneLentamo.cpp           | processor/AudioProcessorBase.h          | refused"
    "model/StateRecord.cpp            | engine/EngineData.h                     | refused"
    "messaging/EventDispatcher.cpp    | model/ParameterTable.h                  | refused"
    "engine/SlowDown.cpp              | controls/ValueFormatters.h              | refused"
    # The core's JUCE: its core, events and audio basics only.
    "engine/Signals.h                 | <juce_audio_basics/juce_audio_basics.h> | allowed"
    "engine/Signals.h                 | <juce_gui_basics/juce_gui_basics.h>     | refused"
    "model/StateRecord.cpp             | <juce_audio_processors/juce_audio_processors.h> | refused"
    "controls/Button.h                | <juce_gui_basics/juce_gui_basics.h>     | allowed"
    # The processor shell never sees the GUI.
    "processor/AudioProcessor.cpp     | engine/ToneLentamo.h                    | allowed"
    "processor/AudioProcessor.cpp     | editor/AudioEditor.h                    | refused"
    "processor/AudioProcessorBase.cpp | controls/framework/Control.h            | refused"
    # The control framework under the controls, the controls under the editor.
    "controls/framework/AudioEditorBase.cpp | processor/AudioProcessorBase.h    | allowed"
    "controls/framework/ImagePanel.h  | resources/EmbeddedImages.h              | allowed"
    "controls/framework/Control.cpp   | controls/Button.h                       | refused"
    "controls/framework/Layout.cpp    | editor/Placements.h                     | refused"
    "controls/Button.h                | controls/framework/Control.h            | allowed"
    "controls/Oscilloscope.h          | engine/ScopeTrace.h                     | allowed"
    "controls/Button.cpp              | editor/AudioEditor.h                    | refused"
    "controls/KnobFlat.cpp            | processor/AudioProcessor.h              | refused"
    "editor/AudioEditor.cpp           | controls/Oscilloscope.h                 | allowed"
    "editor/AudioEditor.cpp           | processor/AudioProcessor.h              | allowed"
    # The CLAP layer reaches the editor only through the processor; the CLAP host only the
    # extension declarations it shares with the plug-in.
    "clap/ClapExtensions.cpp          | clap/ext/ClapTail.h                     | allowed"
    "clap/ClapPlugin.cpp              | processor/AudioProcessorNotesBase.h     | allowed"
    "clap/ClapPlugin.cpp              | editor/AudioEditor.h                    | refused"
    "tools/clap/ClapPluginInstance.cpp | clap/ext/ClapTail.h                    | allowed"
    "tools/clap/ClapPluginInstance.cpp | ClapStreams.h                          | allowed"
    "tools/clap/ClapPluginInstance.cpp | clap/ClapPlugin.h                      | refused"
    # Tests and benchmarks: shared helpers in tests/support/, never another test's header.
    "bench/EngineBenchmarks.cpp       | tests/support/EngineTestSupport.h       | allowed"
    "bench/EngineBenchmarks.cpp       | tests/hosting/HostingTestSupport.h      | refused"
    "tests/core/engine/EngineBandsTests.cpp | tests/support/EngineTestSupport.h | allowed"
    "tests/core/engine/EngineBandsTests.cpp | editor/AudioEditor.h              | refused"
    "tests/core/model/StateRecordTests.cpp  | processor/AudioProcessor.h        | refused"
    "tests/fuzz/DoorFuzz.cpp          | ../hosting/HostingTestSupport.h         | allowed"
    # A quoted include is found beside the file or from the root, else it is refused; headers
    # that are not ours are named.
    "tests/hosting/HostingTests.cpp   | PluginHost.h                            | refused"
    "tests/hosting/HostingTests.cpp   | tools/PluginHost.h                      | allowed"
    "resources/EmbeddedImages.cpp     | LentamoBinary.h                         | allowed"
    # A file outside every listed folder has no rule to follow.
    "docs/Example.cpp                 | engine/EngineData.h                     | refused")

set (failures 0)
foreach (case IN LISTS cases)
    string (REPLACE "|" ";" fields "${case}")
    list (TRANSFORM fields STRIP)
    list (GET fields 0 file)
    list (GET fields 1 written)
    list (GET fields 2 expected)
    lentamo_include_verdict ("${file}" "${written}" verdict)
    if (verdict STREQUAL "")
        set (given allowed)
    else()
        set (given refused)
    endif()
    if (NOT given STREQUAL expected)
        math (EXPR failures "${failures} + 1")
        message (SEND_ERROR "${file} including ${written}: expected ${expected}, got ${given} ${verdict}")
    else()
        message (STATUS "${given}: ${file} -> ${written} ${verdict}")
    endif()
endforeach()

# The lines themselves: the project's form no cycle; a door back up, or to a folder without a
# line, is refused.
function (expect_lines_fault expected)
    lentamo_layer_lines_fault (fault)
    if (fault STREQUAL "")
        set (given none)
    else()
        set (given fault)
    endif()
    if (NOT given STREQUAL expected)
        message (SEND_ERROR "layer lines ${ARGN}: expected ${expected}, got ${given} ${fault}")
        set (failed ON PARENT_SCOPE)
    else()
        message (STATUS "lines ${ARGN}: ${given} ${fault}")
    endif()
endfunction()

function (expect_lines_faults)
    set (failed OFF)
    expect_lines_fault (none "of the project")
    set (LENTAMO_LAYERS ${LENTAMO_LAYERS} "docs: editor")
    expect_lines_fault (none "with a folder above the editor")
    set (LENTAMO_LAYERS "engine: model" "model: messaging" "messaging: engine")
    expect_lines_fault (fault "with a cycle")
    set (LENTAMO_LAYERS "engine: modle" "model:")
    expect_lines_fault (fault "with a misspelt door")
    set (failed ${failed} PARENT_SCOPE)
endfunction()

expect_lines_faults()
list (LENGTH cases count)
math (EXPR count "${count} + 4")
if (failed)
    math (EXPR failures "${failures} + 1")
endif()

if (failures GREATER 0)
    message (FATAL_ERROR "${failures} of ${count} verdicts wrong")
endif()
message (STATUS "${count} verdicts as expected")
