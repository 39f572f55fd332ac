// The streams EDFlib opens (see FindEDFlib.cmake): opened as fopen64 would, then marked as locked
// by their caller, because only one thread at a time ever uses an EDFlib handle.
#include <stdio_ext.h>
#include <cstdio>

extern "C" std::FILE* velundia_edflib_fopen64(const char* path, const char* mode) {
    std::FILE* stream = fopen64(path, mode);
    if (stream != nullptr) __fsetlocking(stream, FSETLOCKING_BYCALLER);
    return stream;
}
