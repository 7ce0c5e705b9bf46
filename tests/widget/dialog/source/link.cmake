# The local test server for the picker's downloads, and the stand-in service for its seeds.
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testnet)
target_compile_definitions(${MIVORA_TEST_TARGET} PRIVATE MIVORA_SERVICE_BIN="$<TARGET_FILE:mivora-service>")
