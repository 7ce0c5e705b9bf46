# The text panels over a seed song card of the real stand-in service.
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testnet)
target_compile_definitions(${MIVORA_TEST_TARGET} PRIVATE MIVORA_SERVICE_BIN="$<TARGET_FILE:mivora-service>")
