# The doors between the folders run one way: the controls use the editor framework, the editor
# uses the processor, and the processor, the engine and the messaging never include the editor or
# the controls (the processor opens its window through processor/EditorFactory.h and writes
# applied values into the editor's processor/model/EditorValueMirror.h). The engine and the messaging
# also stay free of JUCE's plug-in and GUI modules, so they build without a display. The CLAP
# layer, like JUCE's own format clients, gets its editor from the processor. A stray
# include stops the configure step; CMake runs again whenever one of these files changes, so the
# check follows every edit.
function (lentamo_forbid_includes folders pattern reason)
    set (globs)
    foreach (folder IN LISTS folders)
        list (APPEND globs "${PROJECT_SOURCE_DIR}/${folder}/*")
    endforeach()
    file (GLOB_RECURSE files CONFIGURE_DEPENDS ${globs})
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})

    foreach (file IN LISTS files)
        file (STRINGS "${file}" forbidden REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${pattern}")
        if (forbidden)
            message (FATAL_ERROR "${file} includes ${forbidden}: ${reason}")
        endif()
    endforeach()
endfunction()

lentamo_forbid_includes ("processor;engine;messaging" "(editor|controls)/"
                         "the processor, engine and messaging reach the editor only through processor/")
lentamo_forbid_includes ("clap" "(editor|controls)/"
                         "the CLAP layer opens the editor only through the processor's createEditor")
lentamo_forbid_includes ("engine;messaging" "(juce_audio_processors|juce_gui_[a-z_]*|juce_graphics)/"
                         "the engine and messaging use only JUCE's core, events and audio basics")
