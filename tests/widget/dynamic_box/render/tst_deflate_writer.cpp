#include "common/base/work_pools.h"
#include "render_test_util.h"
#include "test_kit.h"
#include "widget/dynamic_box/render/deflate_writer.h"
#include "widget/dynamic_box/render/png_encoder.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <zlib.h>

namespace {
QByteArray randomBytes(int n, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}

// A reference picture's rows as the PNG writer filters them (`Up`, straight RGBA).
QByteArray filteredRows() {
    const QImage img =
        QImage(rendertest::dataDir() + "/reference/image_mask.png").convertToFormat(QImage::Format_RGBA8888);
    const int rowBytes = img.width() * 4;
    QByteArray out;
    for (int y = 0; y < img.height(); ++y) {
        out.append(char(y > 0 ? 2 : 0));
        const uchar* row = img.constScanLine(y);
        const uchar* above = y > 0 ? img.constScanLine(y - 1) : nullptr;
        for (int i = 0; i < rowBytes; ++i)
            out.append(char(above ? uchar(row[i] - above[i]) : row[i]));
    }
    return out;
}

// A random piece, then zeros, then the piece again `distance` bytes after its start.
QByteArray repeatAt(int distance) {
    const QByteArray piece = randomBytes(1000, 7);
    QByteArray b = piece;
    b.append(QByteArray(distance - piece.size(), '\0'));
    b.append(piece);
    return b;
}

// Byte counts in the Fibonacci series, shuffled: Huffman codes of the rarest bytes would be longer
// than deflate allows.
QByteArray skewedCounts() {
    QByteArray b;
    quint32 f0 = 1;
    quint32 f1 = 1;
    for (int i = 0; i < 27; ++i) {
        b.append(qsizetype(f0), char(i));
        const quint32 next = f0 + f1;
        f0 = f1;
        f1 = next;
    }
    QRandomGenerator gen(11);
    for (qsizetype i = b.size() - 1; i > 0; --i)
        std::swap(b[i], b[qsizetype(gen.bounded(quint32(i + 1)))]);
    return b;
}

// The pieces deflated one after another as one stream.
QByteArray deflatePieces(const QByteArray& data, const QList<int>& cuts) {
    QByteArray out;
    int from = 0;
    for (int i = 0; i <= cuts.size(); ++i) {
        const int to = i < cuts.size() ? cuts[i] : int(data.size());
        std::vector<uint8_t> buf(DeflateWriter::bound(size_t(to - from)));
        const size_t n = DeflateWriter::compress(reinterpret_cast<const uint8_t*>(data.constData()) + from,
                                                 size_t(to - from), buf.data(), i == cuts.size());
        if (n > buf.size())
            return {};
        out.append(reinterpret_cast<const char*>(buf.data()), qsizetype(n));
        from = to;
    }
    return out;
}

// Inflated as a raw deflate stream that must end exactly where the bytes end.
bool inflateRaw(const QByteArray& in, qsizetype expected, QByteArray& out) {
    out = QByteArray(expected + 16, '\0');
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const bool ended = rc == Z_STREAM_END && z.avail_in == 0;
    out.truncate(qsizetype(z.total_out));
    inflateEnd(&z);
    return ended;
}
} // namespace

class TstDeflateWriter : public QObject {
    Q_OBJECT
private slots:
    // zlib inflates every input back exactly, whole or cut into pieces that each end on a byte.
    void roundTrip_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<int>>("cuts");
        // Most compressed bytes allowed (0: no check).
        QTest::addColumn<int>("maxSize");
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        const QByteArray rows = filteredRows();
        QTest::newRow("empty") << QByteArray() << QList<int>{} << 0;
        QTest::newRow("one byte") << QByteArray("x") << QList<int>{} << 0;
        QTest::newRow("all byte values") << all << QList<int>{} << 0;
        QTest::newRow("run past a match and the window") << QByteArray(100000, 'a') << QList<int>{} << 500;
        QTest::newRow("run, pieces") << QByteArray(70000, '\0') << QList<int>{1, 259, 40000} << 0;
        QTest::newRow("repeat at the window's end") << repeatAt(32768) << QList<int>{} << 1500;
        QTest::newRow("repeat past the window") << repeatAt(32769) << QList<int>{} << 0;
        // Stored, at little more than the data's own size.
        QTest::newRow("random") << randomBytes(200000, 1) << QList<int>{} << 200000 + 64;
        // Met after a long stretch without matches, which the search crosses at growing steps.
        const QByteArray grain = randomBytes(60000, 3);
        QTest::newRow("repeat after random") << grain + grain.right(20000) << QList<int>{} << 60000 + 3000;
        QTest::newRow("random, pieces") << randomBytes(150000, 2) << QList<int>{0, 5, 70000} << 0;
        QTest::newRow("filtered image rows") << rows << QList<int>{} << int(rows.size() / 4);
        QTest::newRow("filtered image rows, strips")
            << rows << QList<int>{int(rows.size() / 3), int(rows.size() / 3 * 2)} << 0;
        QTest::newRow("codes cut to 15 bits") << skewedCounts() << QList<int>{} << 0;
        QTest::newRow("empty pieces") << QByteArray("abcabcabc") << QList<int>{0, 0, 9} << 0;
    }
    void roundTrip() {
        QFETCH(QByteArray, data);
        QFETCH(QList<int>, cuts);
        QFETCH(int, maxSize);
        const QByteArray packed = deflatePieces(data, cuts);
        QVERIFY(!packed.isEmpty());
        QByteArray back;
        QVERIFY(inflateRaw(packed, data.size(), back));
        QCOMPARE(back.size(), data.size());
        QVERIFY(back == data);
        if (maxSize)
            QVERIFY2(packed.size() <= maxSize, qPrintable(QString::number(packed.size())));
    }

    // The PNG writer's fast level keeps pixels exact: opaque, translucent and clear ones, across
    // many strips.
    void pngPixels_data() {
        QTest::addColumn<bool>("opaque");
        QTest::addColumn<QSize>("size");
        // A half-transparent pixel in an otherwise opaque image (none when outside).
        QTest::addColumn<QPoint>("hole");
        QTest::newRow("opaque") << true << QSize(333, 97) << QPoint(-1, -1);
        QTest::newRow("translucent") << false << QSize(333, 97) << QPoint(-1, -1);
        QTest::newRow("many strips") << false << QSize(1500, 700) << QPoint(-1, -1);
        QTest::newRow("opaque but one pixel late") << true << QSize(1500, 700) << QPoint(700, 650);
    }
    void pngPixels() {
        QFETCH(bool, opaque);
        QFETCH(QSize, size);
        QFETCH(QPoint, hole);
        QImage img(size, QImage::Format_ARGB32);
        QRandomGenerator gen(3);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Flat bands with noise in some, as in cards with pictures.
                const bool noisy = (y / 40) % 3 == 1;
                const int a = opaque ? 255 : (x / 50) % 3 == 0 ? 0 : int((x * 255) / size.width());
                img.setPixel(x, y,
                             noisy ? qRgba(int(gen.bounded(256)), y & 255, int(gen.bounded(256)), a)
                                   : qRgba(x / 100 * 20, 120, y / 50 * 10, a));
            }
        }
        if (img.rect().contains(hole))
            img.setPixel(hole, qRgba(200, 100, 50, 128));
        const bool rgb = opaque && !img.rect().contains(hole);
        const QImage pm = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage back;
        const QByteArray png = PngEncoder::encode(pm, 1);
        // Opaque images go out as RGB, others as RGBA.
        QCOMPARE(int(png.at(25)), rgb ? 2 : 6);
        QVERIFY(back.loadFromData(png, "PNG"));
        QCOMPARE(back.size(), size);
        QCOMPARE(back.convertToFormat(QImage::Format_ARGB32_Premultiplied), pm);
        // The file, written strip by strip as they are done (and started again when the RGB try
        // fails late), holds the same bytes; a file already there is replaced whole.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.png"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(png.size() + 4096, 'x'));
        }
        QVERIFY(PngEncoder::write(pm, path, 1));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), png);
        // Encoded from a job of the pool that encodes the strips: the same bytes, no wait forever.
        const auto fromPool = [pm] { return PngEncoder::encode(pm, 1); };
        QCOMPARE(QtConcurrent::run(WorkPools::cpu(), fromPool).result(), png);
    }
};
MIVORA_TEST(TstDeflateWriter)
#include "tst_deflate_writer.moc"
