#pragma once
#include "model/collage/collage_layout_entity.h"

#include <QRectF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The table of 70 collage layouts for 2 to 9 pictures. The table is kept once as text in its own
// notation (one row per layout: direction, then groups separated by ";", each group written as
// "direction flex: cell flexes", e.g. "row 2: 4 2"); every read parses it into new records.
class CollageTemplateHelper {
public:
    // Number of layouts for 2, 3, ... 9 pictures (index = picture count - 2).
    static constexpr std::array<int, 8> itemLength{6, 6, 14, 11, 10, 11, 7, 5};
    static constexpr int kMinPictures = 2;
    static constexpr int kMaxPictures = 9;

    struct Row {
        const char* name;      // "N_k": N pictures, k-th layout counted from 1
        const char* direction; // "row" or "column"
        const char* groups;    // the groups in the notation above
    };
    // The 70 rows in table order.
    static const std::vector<Row>& rows();

    // The whole table: 8 lists, list s holding the layouts for s + 2 pictures. New records on
    // every read, so callers may change what they got.
    static std::vector<std::vector<CollageLayoutEntity>> layoutEntities();
    // The layouts for count pictures: 0 and 1 give those for 2, a count above 9 those for 9.
    static std::vector<CollageLayoutEntity> layoutEntitiesAtImageCount(int count);

    // One layout from its notation: ids, parent ids and margin flags filled in. Nothing and a
    // message naming the bad piece when the text does not parse.
    static std::optional<CollageLayoutEntity> parseLayout(const QString& direction, const QString& groups,
                                                          QString* error = nullptr);
    // Every cell's rectangle (by cell id) when the layout is laid out by flex shares on the unit
    // square; what the margin flags and the thumbnails are derived from.
    static std::vector<QRectF> cellRectsOnUnitSquare(const CollageLayoutEntity& layout);
    // "assets/images/svg/collage_template/N_k.svg"
    static QString thumbnailPath(int pictureCount, int position);
};
