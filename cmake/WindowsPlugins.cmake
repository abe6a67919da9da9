# The Windows plug-ins (VST 2.4, VST3, CLAP), cross-built with MinGW-w64 (cmake/mingw-w64-x86_64.cmake).
# Included by the top-level CMakeLists.txt for the Windows build only, before JUCE is set up.

# JUCE adds the VST 2 interface folder to the include path; /usr/include itself would bring the
# build machine's C library headers in ahead of MinGW's. FST's headers get a folder of their own.
set (lentamo_fst_root "${CMAKE_BINARY_DIR}/fst")
file (GLOB lentamo_fst_headers /usr/include/pluginterfaces/vst2.x/*.h)
foreach (header IN LISTS lentamo_fst_headers)
    get_filename_component (name "${header}" NAME)
    configure_file ("${header}" "${lentamo_fst_root}/pluginterfaces/vst2.x/${name}" COPYONLY)
endforeach()
set (LENTAMO_VST2_INCLUDE_ROOT "${lentamo_fst_root}" CACHE PATH "Folder that holds pluginterfaces/vst2.x (FST)")

# Debian's JUCE decodes pictures with the system's libjpeg, libpng and zlib. Debian ships zlib for
# MinGW (libz-mingw-w64-dev); scripts/windows.sh builds static Windows libjpeg and libpng into
# this prefix.
set (LENTAMO_WINDOWS_DEPS "" CACHE PATH "Prefix with static libjpeg and libpng built for Windows")

foreach (library IN ITEMS libjpeg.a libpng16.a)
    if (NOT EXISTS "${LENTAMO_WINDOWS_DEPS}/lib/${library}")
        message (FATAL_ERROR "${library} for Windows was not found in LENTAMO_WINDOWS_DEPS "
                             "(\"${LENTAMO_WINDOWS_DEPS}/lib\"); scripts/windows.sh builds it.")
    endif()
endforeach()

find_library (LENTAMO_WINDOWS_ZLIB NAMES libz.a REQUIRED
              DOC "Static zlib for Windows (Debian package libz-mingw-w64-dev)")

# Links the picture decoders into the plug-in's shared code.
function (lentamo_add_windows_libraries target)
    target_include_directories (${target} BEFORE PRIVATE
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/mingw-include"
        "${LENTAMO_WINDOWS_DEPS}/include")

    target_link_libraries (${target} PRIVATE
        "${LENTAMO_WINDOWS_DEPS}/lib/libpng16.a"
        "${LENTAMO_WINDOWS_DEPS}/lib/libjpeg.a"
        "${LENTAMO_WINDOWS_ZLIB}")
endfunction()

# What hosts load carries no symbol tables, which halves its size.
string (APPEND CMAKE_MODULE_LINKER_FLAGS_RELEASE " -s")
