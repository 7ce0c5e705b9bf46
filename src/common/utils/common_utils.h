#pragma once
#include <QString>
#include <optional>

enum class ResourceType;

class CommonUtils {
public:
    static bool isStrEmpty(const std::optional<QString>& text) { return !text || text->isEmpty(); }
    // The object-storage key prefix of an upload kind (defined with the upload, cos_upload_dio.cpp).
    static QString getResourcePath(ResourceType resourceType);
};
