# DCMTK's data-set library as Debian's libdcmtk-dev ships it: dcmdata with oflog and ofstd.
# (Only these three are needed; Debian's own DCMTK package configuration names every module.)
find_path(DcmtkData_INCLUDE_DIR dcmtk/dcmdata/dctk.h)
find_library(DcmtkData_DCMDATA NAMES dcmdata)
find_library(DcmtkData_OFLOG NAMES oflog)
find_library(DcmtkData_OFSTD NAMES ofstd)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(DcmtkData REQUIRED_VARS DcmtkData_DCMDATA DcmtkData_OFLOG DcmtkData_OFSTD
                                  DcmtkData_INCLUDE_DIR)
if(DcmtkData_FOUND AND NOT TARGET DcmtkData::dcmdata)
  add_library(DcmtkData::dcmdata UNKNOWN IMPORTED)
  set_target_properties(DcmtkData::dcmdata PROPERTIES
    IMPORTED_LOCATION "${DcmtkData_DCMDATA}"
    INTERFACE_INCLUDE_DIRECTORIES "${DcmtkData_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${DcmtkData_OFLOG};${DcmtkData_OFSTD}")
endif()
