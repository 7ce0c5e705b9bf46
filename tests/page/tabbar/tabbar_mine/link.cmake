# The change of phone against the real stand-in service, through the providers.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MIVORA_MINE_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE PkgConfig::MIVORA_MINE_HTTPLIB)
target_sources(${MIVORA_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/service/service_process.cpp)
target_include_directories(${MIVORA_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/service
                                                         ${CMAKE_CURRENT_SOURCE_DIR}/common/http)
target_compile_definitions(${MIVORA_TEST_TARGET} PRIVATE MIVORA_SERVICE_BIN="$<TARGET_FILE:mivora-service>")
add_dependencies(${MIVORA_TEST_TARGET} mivora-service)
