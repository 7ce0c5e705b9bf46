# The local test server is cpp-httplib.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MIVORA_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE PkgConfig::MIVORA_TEST_HTTPLIB)
# The grabs read the real stand-in service's seed catalogue.
target_sources(${MIVORA_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/service/service_process.cpp)
target_include_directories(${MIVORA_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/service)
target_compile_definitions(${MIVORA_TEST_TARGET} PRIVATE MIVORA_SERVICE_BIN="$<TARGET_FILE:mivora-service>")
add_dependencies(${MIVORA_TEST_TARGET} mivora-service)
