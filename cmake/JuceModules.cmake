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

# A sanitizer tree compiles most of JUCE's modules without the sanitizer, as the release tree does.
# When LENTAMO_JUCE_OBJECTS_FROM names a release tree of the same sources (the test command builds
# one first), a target's copy of the given module sources is that tree's objects, linked instead
# of compiled a second time: the code is JUCE's own either way, only optimised. A source is
# reused only where the release tree has compiled it for the same target.
set (LENTAMO_JUCE_OBJECTS_FROM "" CACHE PATH "A release build tree whose objects of JUCE's modules a sanitizer tree links")

function (lentamo_link_release_juce target)
    if (NOT LENTAMO_JUCE_OBJECTS_FROM OR NOT TARGET ${target})
        return()
    endif()

    get_target_property (binary_dir ${target} BINARY_DIR)
    file (RELATIVE_PATH folder "${PROJECT_BINARY_DIR}" "${binary_dir}")
    set (objects_dir "${LENTAMO_JUCE_OBJECTS_FROM}/${folder}/CMakeFiles/${target}.dir")

    foreach (source IN LISTS ARGN)
        set (object "${objects_dir}${source}.o")
        if (EXISTS "${object}")
            set_source_files_properties (${source} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
            set_source_files_properties (${object} TARGET_DIRECTORY ${target} PROPERTIES EXTERNAL_OBJECT ON)
            target_sources (${target} PRIVATE ${object})
        endif()
    endforeach()
endfunction()

# JUCE's module sources other than the plug-in clients, which the address sanitizer checks.
set (lentamo_juce_non_client_sources ${lentamo_juce_module_sources})
list (REMOVE_ITEM lentamo_juce_non_client_sources ${lentamo_juce_client_sources})
