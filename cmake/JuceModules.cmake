# How JUCE's module sources and the headers of our targets that use them are compiled, for a
# faster build that computes the same: the module sources are found once here.
file (GLOB_RECURSE lentamo_juce_module_sources "${JUCE_MODULES_DIR}/*.cpp" "${JUCE_MODULES_DIR}/*.c")

# JUCE's module headers, parsed once per target instead of once per source: a file of ours that
# includes the GUI and plug-in modules spends seconds on them and milliseconds on itself. JUCE's
# own module sources set switches before they include the same headers, so they are left out.
# A precompiled header only speeds the build up: GCC falls back to the headers themselves
# whenever it cannot use one, so what is compiled does not change. A unity build
# (cmake/UnityBuild.cmake) reads the headers once per batch of files anyway, and making the
# header would cost more than it saves there, so it makes none.
function (lentamo_precompile_juce target)
    if (NOT TARGET ${target} OR LENTAMO_UNITY_BUILD)
        return()
    endif()

    target_precompile_headers (${target} PRIVATE ${ARGN})
    set_source_files_properties (${lentamo_juce_module_sources} TARGET_DIRECTORY ${target}
                                 PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

    # The modules' folder reads as a system folder in the header too, as it does for our sources,
    # so warnings that JUCE's templates raise stay JUCE's. The header is compiled in the pedantic
    # mode of our sources' warnings, which changes what the compiler predefines; a header made
    # without it would not fit them.
    target_include_directories (${target} SYSTEM PRIVATE "${JUCE_MODULES_DIR}")
    if (NOT LENTAMO_WINDOWS_PLUGINS_ONLY)
        get_target_property (binary_dir ${target} BINARY_DIR)
        set_source_files_properties ("${binary_dir}/CMakeFiles/${target}.dir/cmake_pch.hxx.cxx" TARGET_DIRECTORY ${target}
                                     PROPERTIES COMPILE_OPTIONS -Wpedantic)
    endif()
endfunction()

# JUCE's drawing code: its graphics and GUI modules.
set (lentamo_juce_drawing_sources ${lentamo_juce_module_sources})
list (FILTER lentamo_juce_drawing_sources INCLUDE REGEX "/(juce_graphics|juce_gui_basics|juce_gui_extra)/[^/]*\\.cpp$")

# JUCE's plug-in clients: the VST3, VST 2.4 and LV2 layers that wrap our processor.
set (lentamo_juce_client_sources ${lentamo_juce_module_sources})
list (FILTER lentamo_juce_client_sources INCLUDE REGEX "/juce_audio_plugin_client/[^/]*\\.cpp$")

# Compiles a target's copy of JUCE's modules with the given options (the call in CMakeLists.txt says
# why); JUCE's headers in our own sources are not affected.
function (lentamo_compile_juce target)
    if (TARGET ${target})
        set_source_files_properties (${lentamo_juce_module_sources} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${ARGN}")
    endif()
endfunction()

# The same for JUCE's drawing code alone.
function (lentamo_compile_juce_drawing target)
    if (TARGET ${target})
        set_source_files_properties (${lentamo_juce_drawing_sources} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${ARGN}")
    endif()
endfunction()

# The same for JUCE's plug-in clients alone.
function (lentamo_compile_juce_clients target)
    if (TARGET ${target})
        set_source_files_properties (${lentamo_juce_client_sources} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${ARGN}")
    endif()
endfunction()
