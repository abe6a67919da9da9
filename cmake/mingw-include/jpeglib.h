#pragma GCC system_header   // keeps -Wpedantic quiet about #include_next

// JUCE includes jpeglib.h inside a namespace of its own, after <windows.h>. Windows' rpcndr.h has
// already declared a global 'boolean' by then, so libjpeg's jmorecfg.h skips its own typedef and
// JUCE's "using jpeglibNamespace::boolean" finds nothing under MinGW. This declares it in that
// namespace with the type that libjpeg itself was built with on Windows, then reads the real header.
typedef unsigned char boolean;

#include_next <jpeglib.h>
