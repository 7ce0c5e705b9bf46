# The local test server for the asset host's pictures and the stand-in service (mivora_testnet).
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testnet)
