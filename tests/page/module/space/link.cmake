# The smoke test runs against the real stand-in service.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MIVORA_SPACE_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE PkgConfig::MIVORA_SPACE_HTTPLIB)
target_sources(${MIVORA_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/service/service_process.cpp)
target_include_directories(${MIVORA_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/service
                                                         ${CMAKE_SOURCE_DIR}/tests/common/http)
target_compile_definitions(${MIVORA_TEST_TARGET} PRIVATE MIVORA_SERVICE_BIN="$<TARGET_FILE:mivora-service>")
add_dependencies(${MIVORA_TEST_TARGET} mivora-service)
