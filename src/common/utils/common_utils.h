#pragma once
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

enum class ResourceType;

class CommonUtils {
public:
    static bool isStrEmpty(const std::optional<QString>& text) { return !text || text->isEmpty(); }
    // The object-storage key prefix of an upload kind (defined with the upload, cos_upload_dio.cpp).
    static QString getResourcePath(ResourceType resourceType);

    // Outside links (common_links.cpp): the maker's profiles, tried app first, then web page;
    // true when one was opened.
    static bool openWeMediaApp();
    static QList<QUrl> weMediaLinks();
    // The product's web site in the browser; the error text when it could not be opened.
    static std::optional<QString> openOfficialWebsite();
    static QString officialWebsite();
};
