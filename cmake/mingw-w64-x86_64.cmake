# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
# The posix flavour of the compilers is required: the win32 thread model has no std::mutex.

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (LENTAMO_MINGW_TRIPLE x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${LENTAMO_MINGW_TRIPLE}-gcc-posix)
set (CMAKE_CXX_COMPILER ${LENTAMO_MINGW_TRIPLE}-g++-posix)
set (CMAKE_RC_COMPILER ${LENTAMO_MINGW_TRIPLE}-windres)

# Libraries and headers for the target come from MinGW's own root plus the folders that the
# caller adds (the static libjpeg and libpng). CMake packages may also come from the build
# machine: that is how Debian's JUCE package is found, whose juceaide runs here.
set (CMAKE_FIND_ROOT_PATH /usr/${LENTAMO_MINGW_TRIPLE})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

if (NOT JUCE_DIR)
    file (GLOB LENTAMO_JUCE_DIRS /usr/lib/*/cmake/JUCE-*)
    if (LENTAMO_JUCE_DIRS)
        list (GET LENTAMO_JUCE_DIRS 0 LENTAMO_JUCE_DIR)
        set (JUCE_DIR ${LENTAMO_JUCE_DIR} CACHE PATH "Debian's JUCE CMake package (juce-modules-source)")
    endif()
endif()

# A plug-in DLL must not depend on MinGW's runtime DLLs, which a Windows machine lacks.
set (CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set (CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
