# The smoke test runs against the real stand-in service (its harness is in mivora_testnet).
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testnet)
add_dependencies(${MIVORA_TEST_TARGET} mivora-service)
# The fake providers of tests/kit with their reply gates.
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testwindow)
