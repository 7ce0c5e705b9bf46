# The journeys run the app's window against the real stand-in service.
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE mivora_testnet)
target_compile_definitions(${MIVORA_TEST_TARGET} PRIVATE MIVORA_SERVICE_BIN="$<TARGET_FILE:mivora-service>")
add_dependencies(${MIVORA_TEST_TARGET} mivora-service)
# a journey waits on the service, the media tool and the window on a loaded machine
set(MIVORA_TEST_TIMEOUT 1200)
