# The local test server that serves the font files of the picker's real downloads.
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testnet)
