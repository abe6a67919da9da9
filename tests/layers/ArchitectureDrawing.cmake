# The layers drawn in docs/architecture.md against cmake/Layers.cmake, run by ctest with
#     cmake [-DDRAWING=another.md] -P tests/layers/ArchitectureDrawing.cmake
# A line of the drawing is a folder, what it holds, an arrow and the folders it may include
# ("nothing of ours" for none). Every folder of the plug-in and the core (the lines of
# Layers.cmake outside tools/, tests/ and bench/) must be drawn, each with exactly the doors of its
# line, and below every folder drawn that may include it, so the drawing read top down shows the
# layers as the build checks them.
cmake_minimum_required (VERSION 3.22)
include ("${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layers.cmake")

if (NOT DRAWING)
    set (DRAWING "${LENTAMO_LAYERS_ROOT}/docs/architecture.md")
endif()

file (STRINGS "${DRAWING}" lines ENCODING UTF-8 REGEX "^    [a-z/]+/ .*→")
set (drawn)
set (faults 0)
foreach (line IN LISTS lines)
    string (REGEX MATCH "^    ([a-z/]+)/ " _ "${line}")
    set (folder "${CMAKE_MATCH_1}")
    string (REGEX REPLACE "^.*→ *" "" doorsText "${line}")
    string (REGEX REPLACE " *\\(.*$" "" doorsText "${doorsText}")
    set (doors "")
    if (NOT doorsText STREQUAL "nothing of ours")
        string (REGEX REPLACE ", *" ";" doors "${doorsText}")
        list (TRANSFORM doors REPLACE "/$" "")
    endif()

    lentamo_layer_doors ("${folder}" allowed)
    list (SORT doors)
    list (SORT allowed)
    if (NOT "${doors}" STREQUAL "${allowed}")
        list (JOIN allowed ", " allowedText)
        message (SEND_ERROR "${folder}/ is drawn with the doors ${doorsText}; cmake/Layers.cmake gives it: ${allowedText}")
        math (EXPR faults "${faults} + 1")
    endif()

    # Everything drawn above it that may include it: each of its own doors must lie further down.
    foreach (above IN LISTS drawn)
        if (above IN_LIST doors)
            message (SEND_ERROR "${folder}/ may include ${above}/, which is drawn above it")
            math (EXPR faults "${faults} + 1")
        endif()
    endforeach()
    list (APPEND drawn "${folder}")
endforeach()

foreach (line IN LISTS LENTAMO_LAYERS)
    string (REGEX REPLACE ":.*$" "" folder "${line}")
    if (NOT folder MATCHES "^(tools|tests|bench)(/|$)" AND NOT folder IN_LIST drawn)
        message (SEND_ERROR "${folder}/ has a line in cmake/Layers.cmake but is not drawn in ${DRAWING}")
        math (EXPR faults "${faults} + 1")
    endif()
endforeach()

list (LENGTH drawn count)
if (faults GREATER 0)
    message (FATAL_ERROR "${faults} faults in the drawing of ${count} folders")
endif()
message (STATUS "${count} folders drawn as cmake/Layers.cmake has them")
