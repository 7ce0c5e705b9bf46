#pragma once
#include <QString>

class IntExtension {
public:
    // "512B", "1.50K", "5.00M"; sizes from 1024 G upward stay in G.
    static QString formatBytesSize(qint64 bytes);
    // Chinese numerals: 10 "十", 105 "一百零五", 10010 "一万零一十"; negative gives "".
    static QString numberToChinese(qint64 n);
};
