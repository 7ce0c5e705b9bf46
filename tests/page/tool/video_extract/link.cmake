# The local test server is cpp-httplib.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MIVORA_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE PkgConfig::MIVORA_TEST_HTTPLIB)
