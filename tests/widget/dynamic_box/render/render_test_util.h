/*
 * Takes a fixture name to a card, a card to an image, and an image to a pass or a fail. Fixtures
 * and references are both found under a folder fixed at compile time. renderCard() changes the
 * working directory of the whole process while it draws, so it must not overlap with code that
 * relies on relative paths. A failed check in checkReference() returns only from that function, so
 * the calling test runs on.
 */
#pragma once
// Shared helpers of the render tests: fixture cards, reference comparison, pixel probes.
#include "model/vuvorozo/card_document_reader.h"
#include "widget/dynamic_box/render/element_renderer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtTest>

#include <cmath>

namespace rendertest {

inline QString dataDir() {
    return QStringLiteral(MIVORA_TEST_DATA_DIR "/render");
}

inline CardTemplateEntity loadCard(const QString& name) {
    QFile f(dataDir() + "/" + name);
    // Ends the whole test program, since there is no card to return.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    auto r = CardDocumentReader::read(f.readAll());
    if (!r.ok())
        qFatal("bad fixture %s: %s", qPrintable(name), qPrintable(r.detail));
    return *r.value;
}

// Renders with relative picture paths taken from the fixture folder.
inline QImage renderCard(const CardTemplateEntity& doc, RenderContext ctx = {}) {
    const QString old = QDir::currentPath();
    QDir::setCurrent(dataDir());
    const QImage out = CardRenderer::render(doc, ctx);
    QDir::setCurrent(old);
    return out;
}

// Mean channel difference and the share of pixels off by more than 48 in some channel.
struct Difference {
    double mean = 0;
    double badShare = 0;
};
inline Difference compare(const QImage& a0, const QImage& b0) {
    const QImage a = a0.convertToFormat(QImage::Format_ARGB32);
    const QImage b = b0.convertToFormat(QImage::Format_ARGB32);
    // Different sizes count as the worst result, which is over both limits in checkReference().
    if (a.size() != b.size())
        return {255, 1};
    double sum = 0;
    qint64 bad = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d[4] = {std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                              std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))};
            sum += d[0] + d[1] + d[2] + d[3];
            // A pixel counts once, however many of its channels are off.
            if (*std::max_element(d, d + 4) > 48)
                ++bad;
        }
    }
    const double n = double(a.width()) * a.height();
    // One pixel of a 10 by 10 image that is off by 60 in red alone gives a mean of 60 / 400 = 0.15
    // and a share of 0.01.
    return {sum / (4 * n), bad / n};
}

// Compares with the stored reference; MIVORA_UPDATE_REFERENCES=1 rewrites it instead.
inline void checkReference(const QImage& image, const QString& name) {
    const QString path = dataDir() + "/reference/" + name;
    if (qEnvironmentVariableIntValue("MIVORA_UPDATE_REFERENCES") == 1) {
        QDir().mkpath(dataDir() + "/reference");
        QVERIFY(image.save(path));
        return;
    }
    const QImage ref(path);
    QVERIFY2(!ref.isNull(), qPrintable("missing reference " + path));
    const Difference d = compare(image, ref);
    // The mean catches a slight shift over the whole image, the share a strong change in a small
    // part. Values equal to a limit still pass.
    if (d.mean > 1.5 || d.badShare > 0.01) {
        image.save(QDir::temp().filePath("actual_" + name));
        QFAIL(
            qPrintable(QStringLiteral("%1 differs from its reference: mean %2, share %3 (actual saved in %4)")
                           .arg(name)
                           .arg(d.mean)
                           .arg(d.badShare)
                           .arg(QDir::tempPath())));
    }
}

inline bool isClear(QRgb p) {
    return qAlpha(p) == 0;
}
// Alpha from 1 to 128 is neither clear nor inked, so smoothed edges satisfy neither probe.
inline bool isInked(QRgb p) {
    return qAlpha(p) > 128;
}

// A card of one element on a transparent background.
inline CardTemplateEntity single(const Widgets& w, double width, double height) {
    CardTemplateEntity doc;
    doc.width = width;
    doc.height = height;
    // Without a background colour, pixels the element does not touch can be tested with isClear().
    doc.backgroundColor.reset();
    doc.widgets.push_back(w);
    return doc;
}

} // namespace rendertest
