#pragma once
#include <QImage>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace mivora::service {

// Pictures the service draws itself at first start: the app-asset pictures of the tool pages and
// tutorials, and the media behind the seeded share links.
class AppImages {
public:
    // (path below "/images/", picture)
    static std::vector<std::pair<std::string, QImage>> drawAll();
    // A square phone screenshot of a numbered song list under its heading, one title per row, with
    // an empty band at the bottom.
    static QImage songList(const std::vector<QString>& titles, int width);
    // A photo-like picture for the share-link seed, different for each index.
    static QImage samplePhoto(int index, int width, int height);
};

} // namespace mivora::service
