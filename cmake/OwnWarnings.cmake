# Our own sources build with JUCE's recommended warnings and without a single one of them: a new
# one stops the build. They read JUCE's module folder as a system folder, so warnings that JUCE's
# headers raise stay JUCE's; JUCE's own module sources keep their flags as they are.
function (lentamo_own_warnings)
    # The sanitizer builds optimise differently and GCC's flow-based warnings change with them;
    # they report, and the release build is the one that stops.
    set (werror -Werror)
    if (LENTAMO_SANITIZE_THREAD OR LENTAMO_SANITIZE_ADDRESS)
        set (werror "")
    endif()

    foreach (target IN LISTS ARGN)
        if (NOT TARGET ${target})
            continue()
        endif()

        get_target_property (sources ${target} SOURCES)
        get_target_property (source_dir ${target} SOURCE_DIR)

        foreach (source IN LISTS sources)
            get_filename_component (path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
            string (FIND "${path}" "${PROJECT_SOURCE_DIR}/" in_project)
            string (FIND "${path}" "${PROJECT_BINARY_DIR}/" in_build)

            if (in_project EQUAL 0 AND NOT in_build EQUAL 0 AND path MATCHES "\\.cpp$")
                set_property (SOURCE "${path}" TARGET_DIRECTORY ${target} APPEND PROPERTY
                              COMPILE_OPTIONS $<TARGET_PROPERTY:juce_recommended_warning_flags,INTERFACE_COMPILE_OPTIONS>
                                              ${werror} -isystem "${JUCE_MODULES_DIR}")
            endif()
        endforeach()
    endforeach()
endfunction()
