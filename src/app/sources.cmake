mivora_sources(mivora_core PRIVATE app_start.h app_start.cpp)
mivora_sources(mivora_ui PRIVATE my_app.h my_app.cpp app_pages.h app_pages.cpp)
