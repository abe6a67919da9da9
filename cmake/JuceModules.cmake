# How JUCE's module sources and the headers of our targets that use them are compiled, for a
# faster build that computes the same: the module sources are found once here.
file (GLOB_RECURSE lentamo_juce_module_sources "${JUCE_MODULES_DIR}/*.cpp" "${JUCE_MODULES_DIR}/*.c")

# JUCE's module headers, parsed once per target instead of once per source: a file of ours that
# includes the GUI and plug-in modules spends seconds on them and milliseconds on itself. JUCE's
# own module sources set switches before they include the same headers, so they are left out.
# A precompiled header only speeds the build up: GCC falls back to the headers themselves
# whenever it cannot use one, so what is compiled does not change.
function (lentamo_precompile_juce target)
    if (NOT TARGET ${target})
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
    if (NOT LENTAMO_WINDOWS_VST2_ONLY)
        get_target_property (binary_dir ${target} BINARY_DIR)
        set_source_files_properties ("${binary_dir}/CMakeFiles/${target}.dir/cmake_pch.hxx.cxx" TARGET_DIRECTORY ${target}
                                     PROPERTIES COMPILE_OPTIONS -Wpedantic)
    endif()
endfunction()

# JUCE's code in a target that only carries audio between the plug-in and files or tests (the
# hosting library) is compiled without optimisation: it builds in two thirds of the time that -O1
# takes (a third of -O3's), and what the plug-in computes does not depend on it.
function (lentamo_leave_juce_unoptimised target)
    if (TARGET ${target})
        set_source_files_properties (${lentamo_juce_module_sources} TARGET_DIRECTORY ${target}
                                     PROPERTIES COMPILE_OPTIONS -O0)
    endif()
endfunction()

# The plug-in's drawing code (JUCE's graphics and GUI modules) is compiled at -O2 rather than the
# release build's -O3: it builds in three quarters of the time, and an editor that repaints a few
# controls thirty times a second does not need the larger code. The audio path (the engine, JUCE's
# audio and plug-in code) keeps -O3.
function (lentamo_optimise_juce_drawing_moderately target)
    if (NOT TARGET ${target})
        return()
    endif()

    foreach (source IN LISTS lentamo_juce_module_sources)
        if (source MATCHES "/(juce_graphics|juce_gui_basics|juce_gui_extra)/[^/]*\\.cpp$")
            set_source_files_properties ("${source}" TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -O2)
        endif()
    endforeach()
endfunction()

# The address sanitizer checks our code; in its build JUCE's modules are compiled without its
# instrumentation, which takes most of their build time under it.
function (lentamo_leave_juce_uninstrumented target)
    if (TARGET ${target})
        set_source_files_properties (${lentamo_juce_module_sources} TARGET_DIRECTORY ${target}
                                     PROPERTIES COMPILE_OPTIONS -fno-sanitize=all)
    endif()
endfunction()
