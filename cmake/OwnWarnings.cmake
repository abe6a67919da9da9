# Our own sources build with JUCE's recommended warnings and without a single one of them: a new
# one stops the build. They read JUCE's module folder as a system folder, so warnings that JUCE's
# headers raise stay JUCE's.
function (lentamo_own_warnings)
    # The sanitizer builds optimise differently and GCC's flow-based warnings change with them;
    # they report, and the release build is the one that stops.
    set (werror -Werror)
    if (LENTAMO_SANITIZE_THREAD OR LENTAMO_SANITIZE_ADDRESS)
        set (werror "")
    endif()

    # Set on the targets rather than on each of our sources: CMake leaves a source with options of
    # its own out of a unity build's batches (cmake/UnityBuild.cmake).
    foreach (target IN LISTS ARGN)
        if (NOT TARGET ${target})
            continue()
        endif()

        target_compile_options (${target} PRIVATE
            $<$<COMPILE_LANGUAGE:CXX>:$<TARGET_PROPERTY:juce_recommended_warning_flags,INTERFACE_COMPILE_OPTIONS>>
            $<$<COMPILE_LANGUAGE:CXX>:${werror}>)
        target_include_directories (${target} SYSTEM PRIVATE "${JUCE_MODULES_DIR}")

        # JUCE's own module sources in the same target (the plug-in's, the hosting library's) are
        # compiled without warnings: theirs are JUCE's. Their options belong to the folder that
        # made the target, once for all its targets; this comes after the calls that set their
        # optimisation (cmake/JuceModules.cmake), which replace their options.
        get_target_property (folder ${target} SOURCE_DIR)
        get_property (quiet DIRECTORY "${folder}" PROPERTY LENTAMO_JUCE_WITHOUT_WARNINGS)
        if (NOT quiet)
            set_property (SOURCE ${lentamo_juce_module_sources} DIRECTORY "${folder}" APPEND PROPERTY
                          COMPILE_OPTIONS -w)
            set_property (DIRECTORY "${folder}" PROPERTY LENTAMO_JUCE_WITHOUT_WARNINGS ON)
        endif()
    endforeach()
endfunction()
