# A benchmark of a paged list: its source with the shared server, client and scroll driver
# (paging_bench.*) and the tests' local server, linked to the application library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MIVORA_BENCH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
function(mivora_paging_bench name source)
  set(common ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(tests ${common}/../../tests)
  add_executable(${name} ${source} ${common}/paging_bench.cpp ${tests}/support/test_server.cpp)
  target_include_directories(${name} PRIVATE ${tests} ${tests}/support)
  target_link_libraries(${name} PRIVATE mivora_ui Qt6::Test PkgConfig::MIVORA_BENCH_HTTPLIB)
endfunction()
