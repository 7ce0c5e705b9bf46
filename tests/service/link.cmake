# The service tests start the real mivora-service binary (through mivora_testnet) and also link its
# library for the few pure helpers (query and paging parsing) and the HTTP client.
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testnet mivora_service_lib)
target_compile_definitions(${MIVORA_TEST_TARGET} PRIVATE MIVORA_SERVICE_BIN="$<TARGET_FILE:mivora-service>")
add_dependencies(${MIVORA_TEST_TARGET} mivora-service)
