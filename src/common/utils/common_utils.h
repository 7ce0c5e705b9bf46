#pragma once
#include <QString>
#include <optional>

class CommonUtils {
public:
    static bool isStrEmpty(const std::optional<QString>& text) { return !text || text->isEmpty(); }
};
