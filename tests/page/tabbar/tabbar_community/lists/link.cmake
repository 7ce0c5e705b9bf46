# The user page and the notifications against the real stand-in service, through the providers.
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testnet)
