# The doors run one way: the controls use the editor framework, the editor uses the processor,
# and the processor, the engine and the messaging never include the editor or the controls (the
# processor opens its window through processor/EditorFactory.h and hands values to it through
# processor/ParameterValueTarget.h). A stray include stops the build; CMake runs again whenever
# one of these files changes, so the check follows every edit.
file (GLOB_RECURSE lentamo_lower_layers CONFIGURE_DEPENDS
      "${PROJECT_SOURCE_DIR}/processor/*" "${PROJECT_SOURCE_DIR}/engine/*" "${PROJECT_SOURCE_DIR}/messaging/*")
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lentamo_lower_layers})

foreach (file IN LISTS lentamo_lower_layers)
    file (STRINGS "${file}" upward_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](editor|controls)/")
    if (upward_includes)
        message (FATAL_ERROR "${file} includes the GUI (${upward_includes}); the processor, engine and "
                             "messaging reach the editor only through the interfaces in processor/.")
    endif()
endforeach()
