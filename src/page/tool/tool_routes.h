/*
 * Names the tool pages' routes, each with a title and a path, and declares the table that ties the
 * paths to pages. The path is what tells routes apart: titles repeat, as with the two collage
 * routes and the two song-list routes. Pages can take their title from here, as TextExtractPage
 * does, so that a rename stays in one place.
 */
#pragma once
#include "common/router/route_entry.h"
#include "common/router/routes_info.h"

struct ToolRoutes {
    static inline const RoutesInfo collagePage{QStringLiteral("拼图"), QStringLiteral("/collagePage")};
    static inline const RoutesInfo videoExtractPage{QStringLiteral("素材提取"),
                                                    QStringLiteral("/videoExtract")};
    static inline const RoutesInfo extractPhotosPreviewPage{QStringLiteral("图片预览"),
                                                            QStringLiteral("/extractPhotosPreviewPage")};
    static inline const RoutesInfo extractVideoPreviewPage{QStringLiteral("视频预览"),
                                                           QStringLiteral("/extractVideoPreviewPage")};
    static inline const RoutesInfo textExtractPage{QStringLiteral("歌单识别"),
                                                   QStringLiteral("/textExtractPage")};
    static inline const RoutesInfo textExtractEditorPage{QStringLiteral("歌单识别"),
                                                         QStringLiteral("/textExtractEditorPage")};
    static inline const RoutesInfo mattingPage{QStringLiteral("抠图"), QStringLiteral("/mattingPage")};
    // The tutorial page does not show this title: it takes its own from the HelperEntity it was
    // handed.
    static inline const RoutesInfo helperCenter{QStringLiteral("如何"), QStringLiteral("/helperCenter")};
    static inline const RoutesInfo desktopCollagePage{QStringLiteral("拼图"),
                                                      QStringLiteral("/desktopCollagePage")};
};

// The family's route table, in its order.
struct ToolPages {
    static std::vector<GetPage> pages();
};
