# The web-view tests drive the real QR page of the stand-in service.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MIVORA_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${MIVORA_TEST_TARGET} PRIVATE PkgConfig::MIVORA_TEST_HTTPLIB)
target_sources(${MIVORA_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/service/service_process.cpp)
target_include_directories(${MIVORA_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/service)
target_compile_definitions(${MIVORA_TEST_TARGET} PRIVATE MIVORA_SERVICE_BIN="$<TARGET_FILE:mivora-service>")
add_dependencies(${MIVORA_TEST_TARGET} mivora-service)
