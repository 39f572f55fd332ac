# The store and rendering checks shared by the hostile-file test and the reader's fuzz target;
# whichever of the two is configured first defines the library.
include_guard(GLOBAL)
add_library(velundia_store_checks STATIC ${CMAKE_CURRENT_LIST_DIR}/StoreChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MarkAndPrintChecks.cpp)
target_include_directories(velundia_store_checks PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velundia_store_checks PUBLIC velundia_output velundia_interaction velundia_view velundia_recording)
# The printed page is checked on the canvas that logs its calls; the fuzz build has no test
# support library (it needs GoogleTest), so it compiles that canvas itself.
if(TARGET velundia_test_support)
  target_link_libraries(velundia_store_checks PUBLIC velundia_test_support)
else()
  target_sources(velundia_store_checks PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/RecordingCanvas.cpp)
endif()
velundia_warnings(velundia_store_checks)
