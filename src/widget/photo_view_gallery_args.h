#pragma once
// What a tap on a previewable picture opens: the pictures, their thumbnails, the load type, the
// mode and the start page.
#include "widget/load_type.h"

#include <QList>
#include <optional>

struct PhotoViewGalleryArgs {
    PhotoViewType photoViewType = PhotoViewType::single;
    LoadType loadType = LoadType::asset;
    QList<ImageSource> images;
    QList<ImageSource> thumbnails;
    int initialIndex = 0;

    // The gallery opens on the given index, or on the first picture when none is given.
    static PhotoViewGalleryArgs forPreview(const ImageSource& url, const QString& placeholder,
                                           LoadType loadType,
                                           const std::optional<QList<ImageSource>>& previewList,
                                           const std::optional<QList<ImageSource>>& thumbnailList,
                                           std::optional<int> initialIndex);
    // An index inside the list (0 for an empty one).
    static int clampIndex(int index, qsizetype count);
    // The counter text: "3/4" for the third of four.
    static QString counterText(int currentIndex, qsizetype count);
};
