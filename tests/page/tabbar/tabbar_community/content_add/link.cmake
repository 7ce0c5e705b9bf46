# The editor's publish runs against the real stand-in service (mivora_testnet starts it).
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testnet)
