# The service tests start the real mivora-service binary and also link its library for the few
# pure helpers (query and paging parsing) and the HTTP client.
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_service_lib)
target_compile_definitions(${MIVORA_TEST_TARGET} PRIVATE MIVORA_SERVICE_BIN="$<TARGET_FILE:mivora-service>")
add_dependencies(${MIVORA_TEST_TARGET} mivora-service)
# The tests talk to the service with cpp-httplib's client.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MIVORA_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE PkgConfig::MIVORA_TEST_HTTPLIB)
