# The local test server is cpp-httplib.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MIVORA_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE PkgConfig::MIVORA_TEST_HTTPLIB)
# One upload test runs against the real stand-in service.
target_compile_definitions(${MIVORA_TEST_TARGET} PRIVATE MIVORA_SERVICE_BIN="$<TARGET_FILE:mivora-service>")
add_dependencies(${MIVORA_TEST_TARGET} mivora-service)
