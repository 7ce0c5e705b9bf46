# Test files compiled on their own instead of in their folder's unity batch, each with the reason.
set(d ${CMAKE_CURRENT_LIST_DIR})
# cases() and tagCase() / action() helpers of the same names as tst_asset_api.cpp's and each other's
mivora_unity_exclude(${d}/common/api/tst_card_tool_api.cpp ${d}/common/api/tst_community_api.cpp
                     ${d}/common/api/tst_space_api.cpp)
# tag() helpers of the same name as tst_catalogue_logic.cpp's
mivora_unity_exclude(${d}/page/tabbar/tabbar_home/tst_catalogue_page.cpp
                     ${d}/page/tabbar/tabbar_home/tst_filter_entity.cpp)
# md5() of the same name as tst_service_hardening.cpp's
mivora_unity_exclude(${d}/service/tst_service_storage.cpp)
# kFamily of the same name as tst_text_render.cpp's
mivora_unity_exclude(${d}/widget/dynamic_box/render/tst_vertical_curved_render.cpp)
# These read card documents through the app's JSON kit, whose QString serializer must come before the
# service tests' own uses of nlohmann::json with QString.
mivora_unity_exclude(${d}/service/tst_service_catalogue.cpp ${d}/service/tst_service_library.cpp)

# Test executables built without unity batches (none today; the variable stays for the next one).
set(MIVORA_UNITY_OFF_TESTS "")
