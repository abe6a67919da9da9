# Our own sources compiled in batches (LENTAMO_UNITY_BUILD): each batch is one compiler run over
# several of our files, so the headers they share (JUCE's, GoogleTest's, our own) are read and
# their templates instantiated once per batch instead of once per file. That halves the time a
# clean build spends on our sources; an edit recompiles its whole batch, so a tree for small edits
# can switch it off, and then JUCE's headers are precompiled instead (cmake/JuceModules.cmake).
include ("${CMAKE_CURRENT_LIST_DIR}/JuceModules.cmake")

# At most this many files a batch; a target's files are spread evenly over as few batches as that
# allows, so two cores finish a target's batches together.
set (lentamo_unity_batch_limit 8)

function (lentamo_unity_build)
    if (NOT LENTAMO_UNITY_BUILD)
        return()
    endif()

    foreach (target IN LISTS ARGN)
        if (NOT TARGET ${target})
            continue()
        endif()

        get_target_property (sources ${target} SOURCES)
        list (FILTER sources INCLUDE REGEX "\\.cpp$")
        list (LENGTH sources count)
        math (EXPR batches "(${count} + ${lentamo_unity_batch_limit} - 1) / ${lentamo_unity_batch_limit}")
        if (batches LESS 1)
            set (batches 1)
        endif()
        math (EXPR batch_size "(${count} + ${batches} - 1) / ${batches}")

        set_target_properties (${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch_size})

        # Each of JUCE's module sources is a batch of its own already, with switches set before its
        # includes; they stay apart.
        set_source_files_properties (${lentamo_juce_module_sources} TARGET_DIRECTORY ${target}
                                     PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

        # GCC warns when a class derives from one in an anonymous namespace outside the main file,
        # since a header would give every file its own base. In a batch none of our files is the
        # main file, and every test fixture is such a base.
        target_compile_options (${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endforeach()
endfunction()
