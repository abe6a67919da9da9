# The layers of our sources, top down, one line per folder: the folders that its files may include
# with #include "..." (its own files it may always include). A file follows the line of the deepest
# folder listed that holds it (tests/core/engine/ that of tests/core/), and so does the file it
# includes (controls/framework/Control.h is in controls/framework/, not in controls/). The configure
# step checks every include of every source against these lines (lentamo_check_includes, called
# from the top CMakeLists.txt) and stops with each file, line and rule that breaks them; the test
# in tests/layers/ feeds the same verdict a table of includes.
#
# The doors run one way: the editor uses the controls, the controls the control framework, the
# framework the processor, the processor the engine, and all of them the parameter model, which
# uses only the messaging's lock-free ring and guarded pointer. The processor opens its window through
# processor/EditorFactory.h, which the editor defines, and writes applied values into the editor's
# value mirror (model/EditorValueMirror.h); the CLAP layer, like JUCE's own format
# clients, gets the editor from the processor.
set (LENTAMO_LAYERS
    # The plug-in, top down.
    "editor:             controls controls/framework resources processor engine model"
    "controls:           controls/framework engine model"
    "controls/framework: resources processor messaging model"
    "resources:"
    "clap:               clap/ext processor engine model"
    "processor:          engine messaging model"
    # The core: the engine, the messaging and the parameter model, without a GUI.
    "engine:             model messaging"
    "model:              messaging"
    "messaging:"
    # The CLAP extensions that Debian's CLAP headers lack, for the plug-in and the CLAP host alike.
    "clap/ext:"
    # The tools: the hosting library and its CLAP host, the render tool, the picture tools.
    "tools:              tools/clap"
    "tools/clap:         clap/ext"
    "tools/render:       tools model"
    "tools/images:       editor controls controls/framework resources processor engine"
    # The tests and the benchmarks; helpers that several of them use live in tests/support/.
    "tests:"
    "tests/support:      editor controls/framework processor engine messaging"
    "tests/core:         tests/support engine messaging model"
    "tests/plugin:       tests/support tools/images editor controls controls/framework resources clap processor engine model"
    "tests/reference:    processor"
    "tests/hosting:      tests/support tests/reference tools tools/clap tools/render clap/ext controls/framework model"
    "tests/fuzz:         tests/hosting tools/clap model"
    "tests/hosts:"
    "tests/testhosts:"
    "bench:              tests/support engine"
    "bench/plugin:       tests/support processor")

# The libraries are folders: the core is these, the plug-in adds the rest of its layers.
set (LENTAMO_CORE_FOLDERS model engine messaging)
set (LENTAMO_PLUGIN_FOLDERS processor controls/framework controls editor)

# The core uses only these of JUCE's modules (no plug-in client, no GUI), so its programs build and
# run without a display.
set (LENTAMO_CORE_MODULES juce_core juce_events juce_audio_basics)

# Headers that are not ours, included with quotes: the plug-in's embedded resources (made by the
# build) and FST's header for the VST 2.4 test host, which finds it on its own include path.
set (LENTAMO_OUTSIDE_HEADERS LentamoBinary.h aeffectx.h)

get_filename_component (LENTAMO_LAYERS_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# The folder of a layer that holds a path (relative to the project's root): the deepest folder that
# has a line; empty when none has.
function (lentamo_layer_of path result)
    set (best "")
    foreach (line IN LISTS LENTAMO_LAYERS)
        string (REGEX REPLACE ":.*$" "" folder "${line}")
        string (LENGTH "${folder}" length)
        string (LENGTH "${best}" bestLength)
        if (path MATCHES "^${folder}/" AND length GREATER bestLength)
            set (best "${folder}")
        endif()
    endforeach()
    set (${result} "${best}" PARENT_SCOPE)
endfunction()

# The folders a layer may include, besides its own.
function (lentamo_layer_doors folder result)
    set (doors "")
    foreach (line IN LISTS LENTAMO_LAYERS)
        if (line MATCHES "^${folder}:(.*)$")
            string (STRIP "${CMAKE_MATCH_1}" doors)
            string (REGEX REPLACE "[ \t]+" ";" doors "${doors}")
        endif()
    endforeach()
    set (${result} "${doors}" PARENT_SCOPE)
endfunction()

# Where the compiler finds a quoted include: beside the file first, then from the project's root
# (the one include folder all our targets share). Empty when neither holds it.
function (lentamo_resolve_include file written result)
    get_filename_component (folder "${file}" DIRECTORY)
    set (found "")
    if (EXISTS "${LENTAMO_LAYERS_ROOT}/${folder}/${written}")
        get_filename_component (found "${LENTAMO_LAYERS_ROOT}/${folder}/${written}" ABSOLUTE)
        file (RELATIVE_PATH found "${LENTAMO_LAYERS_ROOT}" "${found}")
    elseif (EXISTS "${LENTAMO_LAYERS_ROOT}/${written}" AND NOT written MATCHES "^\\.")
        set (found "${written}")
    endif()
    set (${result} "${found}" PARENT_SCOPE)
endfunction()

# The verdict on one include of a file (both relative to the project's root): empty when the
# layers allow it, else the rule it breaks. An include is written as in the source, "<...>" for one
# of a system or JUCE header, the path alone for a quoted one.
function (lentamo_include_verdict file written result)
    lentamo_layer_of ("${file}" layer)
    if (layer STREQUAL "")
        set (${result} "${file} lies in no folder of cmake/Layers.cmake's list; give its folder a line there" PARENT_SCOPE)
        return()
    endif()

    if (written MATCHES "^<(juce_[a-z_0-9]+)/")
        set (module "${CMAKE_MATCH_1}")
        if (layer IN_LIST LENTAMO_CORE_FOLDERS AND NOT module IN_LIST LENTAMO_CORE_MODULES)
            list (JOIN LENTAMO_CORE_MODULES ", " modules)
            set (${result} "the core (${layer}/) uses only JUCE's ${modules}, not ${module}" PARENT_SCOPE)
            return()
        endif()
    endif()
    if (written MATCHES "^<")
        set (${result} "" PARENT_SCOPE)
        return()
    endif()

    get_filename_component (name "${written}" NAME)
    lentamo_resolve_include ("${file}" "${written}" target)
    if (target STREQUAL "")
        if (written IN_LIST LENTAMO_OUTSIDE_HEADERS)
            set (${result} "" PARENT_SCOPE)
        else()
            set (${result} "\"${written}\" is neither beside the file nor a path from the project's root; write the path from the root" PARENT_SCOPE)
        endif()
        return()
    endif()

    lentamo_layer_of ("${target}" targetLayer)
    lentamo_layer_doors ("${layer}" doors)
    if (targetLayer STREQUAL layer OR targetLayer IN_LIST doors)
        set (${result} "" PARENT_SCOPE)
        return()
    endif()

    if (targetLayer STREQUAL "")
        set (targetLayer "${target}")
    endif()
    list (JOIN doors " " allowed)
    if (allowed STREQUAL "")
        set (allowed "nothing outside it")
    endif()
    set (${result} "${layer}/ may not include ${targetLayer}/ (${layer}/ may include: ${allowed})" PARENT_SCOPE)
endfunction()

# The line of the first occurrence of a text in a file, counted from 1.
function (lentamo_line_of path text result)
    file (READ "${path}" content)
    string (FIND "${content}" "${text}" position)
    string (SUBSTRING "${content}" 0 ${position} before)
    string (REGEX MATCHALL "\n" newlines "${before}")
    list (LENGTH newlines count)
    math (EXPR line "${count} + 1")
    set (${result} ${line} PARENT_SCOPE)
endfunction()

# What is wrong with the lines themselves, or empty: every door must name a folder that has a line
# itself, so a misspelt folder cannot open a door that nothing checks, and the doors must form no
# cycle, so the folders read top down are the layers.
function (lentamo_layer_lines_fault result)
    set (folders)
    foreach (line IN LISTS LENTAMO_LAYERS)
        string (REGEX REPLACE ":.*$" "" folder "${line}")
        list (APPEND folders "${folder}")
    endforeach()
    foreach (folder IN LISTS folders)
        lentamo_layer_doors ("${folder}" doors)
        foreach (door IN LISTS doors)
            if (NOT door IN_LIST folders)
                set (${result} "${folder}/ may include ${door}/, which has no line of its own" PARENT_SCOPE)
                return()
            endif()
        endforeach()
    endforeach()

    # Take away, again and again, the folders whose doors all lead to folders already taken; what
    # cannot be taken lies on a cycle.
    set (left ${folders})
    set (taken)
    while (left)
        set (progress OFF)
        foreach (folder IN LISTS left)
            lentamo_layer_doors ("${folder}" doors)
            list (REMOVE_ITEM doors ${taken})
            if (NOT doors)
                list (APPEND taken "${folder}")
                list (REMOVE_ITEM left "${folder}")
                set (progress ON)
            endif()
        endforeach()
        if (NOT progress)
            list (JOIN left "/, " cycle)
            set (${result} "the doors of ${cycle}/ run in a cycle" PARENT_SCOPE)
            return()
        endif()
    endwhile()
    set (${result} "" PARENT_SCOPE)
endfunction()

# Checks every include of every source in the layers' folders; broken rules stop the configure step
# with the file, the line and the rule of each. CMake runs again when one of these files changes, so
# the check follows every edit.
function (lentamo_check_includes)
    lentamo_layer_lines_fault (fault)
    if (NOT fault STREQUAL "")
        message (FATAL_ERROR "cmake/Layers.cmake: ${fault}")
    endif()

    set (globs)
    foreach (line IN LISTS LENTAMO_LAYERS)
        string (REGEX REPLACE ":.*$" "" folder "${line}")
        foreach (extension IN ITEMS h hpp c cpp mm)
            list (APPEND globs "${LENTAMO_LAYERS_ROOT}/${folder}/*.${extension}")
        endforeach()
    endforeach()
    file (GLOB_RECURSE files CONFIGURE_DEPENDS ${globs})
    list (REMOVE_DUPLICATES files)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})

    set (faults "")
    foreach (path IN LISTS files)
        file (RELATIVE_PATH file "${LENTAMO_LAYERS_ROOT}" "${path}")
        file (STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach (include IN LISTS includes)
            if (include MATCHES "include[ \t]*\"([^\"]+)\"")
                set (written "${CMAKE_MATCH_1}")
            elseif (include MATCHES "include[ \t]*(<[^>]+>)")
                set (written "${CMAKE_MATCH_1}")
            else()
                continue()
            endif()
            lentamo_include_verdict ("${file}" "${written}" verdict)
            if (NOT verdict STREQUAL "")
                lentamo_line_of ("${path}" "${include}" line)
                string (STRIP "${include}" include)
                string (APPEND faults "\n  ${file}:${line}: ${include}: ${verdict}")
            endif()
        endforeach()
    endforeach()

    if (NOT faults STREQUAL "")
        message (FATAL_ERROR "Includes that break the layers (cmake/Layers.cmake):${faults}")
    endif()
endfunction()
