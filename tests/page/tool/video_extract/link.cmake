# The local test server (mivora_testnet).
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testnet)
