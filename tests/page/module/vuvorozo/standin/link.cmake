# Saving a card against the real stand-in service: its storage, its space and its checks.
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testnet)
target_compile_definitions(${MIVORA_TEST_TARGET} PRIVATE MIVORA_SERVICE_BIN="$<TARGET_FILE:mivora-service>")
add_dependencies(${MIVORA_TEST_TARGET} mivora-service)
