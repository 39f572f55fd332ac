# EDFlib as Debian's libedf-dev ships it: edflib.h and libedf.a.
#
# EDFlib reads and writes a sample a byte at a time (fgetc, fputc). Once a program runs a second
# thread, the C library takes a stream's lock at every such call, and that lock costs several
# times what EDFlib's own work does. An EDFlib handle is only ever used by one thread at a time
# (the readers in formats/ make every call under a lock of their own, an export writes its file
# on one thread), so EDFlib's streams are marked as locked by their caller instead: EDFlib is
# linked from a copy of its archive whose fopen64 is velundia_edflib_fopen64
# (cmake/EdflibStreams.cpp), which opens the stream and says so (__fsetlocking). EDFlib itself
# is unchanged and does all the reading and writing.
find_path(EDFlib_INCLUDE_DIR edflib.h)
find_library(EDFlib_ARCHIVE NAMES libedf.a)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(EDFlib REQUIRED_VARS EDFlib_ARCHIVE EDFlib_INCLUDE_DIR CMAKE_OBJCOPY)
if(EDFlib_FOUND AND NOT TARGET EDFlib::EDFlib)
  set(EDFlib_CALLER_LOCKED ${CMAKE_BINARY_DIR}/edflib/libedf-caller-locked.a)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/edflib)
  execute_process(COMMAND ${CMAKE_OBJCOPY} --redefine-sym fopen64=velundia_edflib_fopen64
                          ${EDFlib_ARCHIVE} ${EDFlib_CALLER_LOCKED}
                  RESULT_VARIABLE EDFlib_COPIED)
  if(NOT EDFlib_COPIED EQUAL 0)
    message(FATAL_ERROR "objcopy could not make ${EDFlib_CALLER_LOCKED} from ${EDFlib_ARCHIVE}")
  endif()
  add_library(velundia_edflib_streams STATIC ${CMAKE_CURRENT_LIST_DIR}/EdflibStreams.cpp)
  add_library(EDFlib::EDFlib INTERFACE IMPORTED)
  set_target_properties(EDFlib::EDFlib PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${EDFlib_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${EDFlib_CALLER_LOCKED};velundia_edflib_streams")
endif()
