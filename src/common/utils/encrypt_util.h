#pragma once
#include <QString>

class EncryptUtil {
public:
    // Lowercase hexadecimal MD5 of the text's UTF-8 bytes.
    static QString encodeMd5(const QString& text);
};
