mivora_sources(mivora_core PRIVATE app_start.h app_start.cpp)
mivora_sources(mivora_ui PRIVATE my_app.h my_app.cpp app_pages.h app_pages.cpp
  media_library_log.h media_library_log.cpp)
# The FFmpeg library that Qt's media backend loads: only its log is set from here.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MIVORA_AVUTIL REQUIRED IMPORTED_TARGET libavutil)
target_link_libraries(mivora_ui PUBLIC PkgConfig::MIVORA_AVUTIL)
