/*
 * Checks the file helpers by what they leave on disk: cache names, unpacked zips, fonts,
 * downloads, cleared caches and saved pictures. Inputs are made by hand, as zips from zipOf or the
 * fixtures folder, answers from a local FileServer and scripted dialogs, and coroutines are
 * awaited through testkit::waitFor. Classes that touch the cache or font folders work in a
 * HomeSandbox, so those folders start out empty for each test. filesUnder then lists everything
 * left, which lets a failure test prove that no file stayed behind under any name. UI hooks, the
 * download timeout and in-use providers outlive a test and have to be reset.
 */
#include "file_server.h"
#include "home_sandbox.h"
#include "test_files.h"
#include "test_kit.h"
#include "test_wait.h"

#include "common/app_theme_util.h"
#include "common/http/ui_hooks.h"
#include "common/utils/download_util.h"
#include "common/utils/encrypt_util.h"
#include "common/utils/file_dialogs.h"
#include "common/utils/file_utils.h"
#include "common/utils/image_util.h"
#include "common/utils/picked_files.h"
#include "common/utils/zip_unpacker.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <quazip/quazip.h>

namespace {
// A file that cannot be opened reads as empty, so a missing file shows only when the expected
// bytes are not empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Creates the parent folders, so tests can name deep paths directly. A failing QVERIFY in here
// leaves this helper alone: the test is marked failed but its next line still runs.
void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// The folder macro is joined to "/zip/" at compile time, so it has to be a plain string literal.
QString fixture(const char* name) {
    return QStringLiteral(MIVORA_TEST_DATA_DIR "/zip/") + QLatin1String(name);
}
// A copy of a fixture in dir, so the code under test may delete it.
QString copyFixture(const char* name, const QString& dir) {
    const QString to = dir + '/' + QLatin1String(name);
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(to);
    QFile::copy(fixture(name), to);
    // QFile::copy carries the permissions over; a fixture from a read-only source tree would
    // otherwise give a copy that cannot be written.
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return to;
}
// Every file under dir, relative to it.
QStringList filesUnder(const QString& dir) {
    // Lists files, not folders: an empty result still allows empty folders to be there.
    QStringList out;
    // Hidden and System bring in dot files and dangling links, so a leftover of that kind is not
    // missed.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // The iterator promises no order. Expected lists in the tests must therefore be written in
    // sorted order.
    out.sort();
    return out;
}
// Empty when no such font is installed; callers then skip, because registering needs a font that
// Qt can really read.
QString systemFont() {
    return testkit::systemFontFile({QStringLiteral("*.ttf"), QStringLiteral("*.otf")});
}
using testkit::zipOf;
} // namespace

// Names of cached files come from outside input: md5 names and allow-listed extensions only.
class TstSafeNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the last segment of the path decides, and only an extension on the allow list is taken;
    // otherwise the name gets none.
    void cacheFileNameTakesTheExtensionFromThePath_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("ext");
        QTest::newRow("png") << "https://cdn.example.com/a/b.png"
                             << ".png";
        QTest::newRow("upper case") << "https://cdn.example.com/a/B.JPG"
                                    << ".jpg";
        // The address ends in ".exe", but that belongs to the query, so ".mp4" from the path
        // counts.
        QTest::newRow("query ignored") << "https://cdn.example.com/a/b.mp4?sign=1.exe"
                                       << ".mp4";
        QTest::newRow("query with a path") << "https://h/a/b.png?x=/../../evil.sh"
                                           << ".png";
        // The dot sits in the folder "v1.2", not in "file", so there is no extension to take.
        QTest::newRow("no dot in the last segment") << "https://h/v1.2/file"
                                                    << "";
        QTest::newRow("unknown extension") << "https://h/a/run.sh"
                                           << "";
        QTest::newRow("dot only in the query") << "https://h/a/b?name=x.png"
                                               << "";
        QTest::newRow("fragment ignored") << "https://h/a/b.ttf#x.exe"
                                          << ".ttf";
        // Decoded, this would climb two folders up. Just ".png" is taken from it; the rest reaches
        // the name as a hash.
        QTest::newRow("encoded slash") << "https://h/a/..%2F..%2Fx.png"
                                       << ".png";
    }
    void cacheFileNameTakesTheExtensionFromThePath() {
        QFETCH(QString, url);
        QFETCH(QString, ext);
        QCOMPARE(FileUtils::urlExtension(url), ext);
        // The hash covers the whole address including its query, while the extension comes from
        // the path alone. A hash in hex has no slash, so the name stays a single path segment.
        const QString name = FileUtils::cacheFileName(url);
        QCOMPARE(name, EncryptUtil::encodeMd5(url) + ext);
        QVERIFY(!name.contains('/'));
    }

    // "?v=1" and "?v=2" may be different pictures behind one path, so they must not share a cache
    // file; the same address has to give the same path each time or the cache would never be hit.
    void sameUrlSameFileOtherQueryOtherFile() {
        HomeSandbox home;
        const QString a = FileUtils::getImageAtFilePath(QStringLiteral("https://h/p.png?v=1"));
        QCOMPARE(FileUtils::getImageAtFilePath(QStringLiteral("https://h/p.png?v=1")), a);
        const QString b = FileUtils::getImageAtFilePath(QStringLiteral("https://h/p.png?v=2"));
        QVERIFY(a != b);
        QVERIFY(a.startsWith(FileUtils::cacheRoot() + QStringLiteral("/image/")));
        QVERIFY(FileUtils::getVideoAtFilePath(QStringLiteral("https://h/v.mp4"))
                    .startsWith(FileUtils::cacheRoot() + QStringLiteral("/video/")));
        // The test has not made this folder: asking for its path is enough. Later tests rely on
        // that when they copy archives straight into it.
        QVERIFY(QFileInfo(FileUtils::getFontDirectoryPath()).isDir());
        QVERIFY(FileUtils::getAppThemeFontDirectoryPath().endsWith(QStringLiteral("/app_theme_font/")));
    }

    // Rows marked false are names that would leave the folder, hide the file, or be awkward or
    // impossible to create on some file system.
    void safeFileNameKeepsPlainNamesOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("latin") << "HarmonyOS_Sans_SC_Medium" << true;
        QTest::newRow("chinese with space") << "思源 黑体" << true;
        QTest::newRow("archive name") << "font.zip" << true;
        QTest::newRow("climbs up") << "../evil" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("hidden") << ".bashrc" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("control char") << QStringLiteral("a\nb") << false;
        QTest::newRow("trailing dot") << "name." << false;
        QTest::newRow("too long") << QString(200, 'x') << false;
    }
    void safeFileNameKeepsPlainNamesOnly() {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        // A refused name is not an error: it is replaced by its md5, so "../evil" becomes a hash
        // and the caller still gets a usable file name, the same one each time.
        QCOMPARE(FileUtils::safeFileName(name), kept ? name : EncryptUtil::encodeMd5(name));
    }
};

// Zip entries never leave their folder; caps stop oversized archives.
class TstZipUnpacker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An entry is judged by its name alone, before anything is written. Accepted names are
    // appended to the target unchanged.
    void entryTargetRefusesEscapes_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected"); // relative to the target, empty when refused
        QTest::newRow("plain") << "a.txt"
                               << "a.txt";
        QTest::newRow("nested") << "d/e/f.txt"
                                << "d/e/f.txt";
        QTest::newRow("parent") << "../x"
                                << "";
        QTest::newRow("nested parent") << "d/../../x"
                                       << "";
        // This would resolve to "x" inside the target, yet it is refused too: a ".." is not
        // tolerated anywhere, so no path has to be resolved to decide.
        QTest::newRow("inner parent") << "d/../x"
                                      << "";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "";
        // On Unix a backslash is an ordinary character in a name, but archives may use it as a
        // separator, so it has to be judged as one.
        QTest::newRow("backslash parent") << "..\\x"
                                          << "";
        QTest::newRow("drive") << "C:/x"
                               << "";
        QTest::newRow("empty") << ""
                               << "";
        // Nothing is left to name a file once the slashes are gone.
        QTest::newRow("only slashes") << "//"
                                      << "";
    }
    void entryTargetRefusesEscapes() {
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        const QString target = QStringLiteral("/tmp/unpack-target");
        const auto out = ZipUnpacker::entryTarget(target, entry);
        // On failure the message prints the path that was wrongly allowed.
        if (expected.isEmpty())
            QVERIFY2(!out, qPrintable(out.value_or(QString())));
        else
            QCOMPARE(out.value_or(QString()), target + '/' + expected);
    }

    void zipSlipArchiveWritesNothing() {
        QTemporaryDir root;
        // Two levels below the root on purpose: an entry such as "../../x" would land in the root
        // itself, where the listing below still sees it.
        const QString target = root.filePath(QStringLiteral("out/inner"));
        const ZipOutcome r = ZipUnpacker::unpackAll(fixture("slip.zip"), target);
        QCOMPARE(r.error, ZipUnpacker::kUnsafeEntry);
        QCOMPARE(filesUnder(root.path()), QStringList());
    }

    void linkEntriesAreNeverMade() {
        QTemporaryDir root;
        // A link entry is passed over without failing the archive, so the plain file next to it
        // must still be unpacked.
        const ZipOutcome r = ZipUnpacker::unpackAll(fixture("link.zip"), root.path());
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(!QFileInfo(root.filePath(QStringLiteral("passwd"))).exists());
        // exists() follows links and is false for a dangling one, so the link itself has to be
        // looked for as well.
        QVERIFY(!QFileInfo(root.filePath(QStringLiteral("passwd"))).isSymLink());
        QCOMPARE(readAll(root.filePath(QStringLiteral("dir/plain.txt"))), QByteArray("plain"));
    }

    void capsRefuseLargeArchives_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("entrySize");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("maxEntries");
        QTest::addColumn<bool>("ok");
        // Both caps are inclusive: 3 entries of 100 bytes make exactly 300, which still passes.
        QTest::newRow("within") << 3 << 100 << qint64(300) << 3 << true;
        // The same 300 bytes against a cap of 299.
        QTest::newRow("one byte over") << 3 << 100 << qint64(299) << 3 << false;
        // Four bytes are far below the size cap, so the entry count alone causes this refusal.
        QTest::newRow("one entry over") << 4 << 1 << qint64(1000) << 3 << false;
    }
    void capsRefuseLargeArchives() {
        QFETCH(int, entries);
        QFETCH(int, entrySize);
        QFETCH(qint64, maxBytes);
        QFETCH(int, maxEntries);
        QFETCH(bool, ok);
        QList<QPair<QString, QByteArray>> list;
        for (int i = 0; i < entries; ++i)
            list.append({QStringLiteral("f%1.bin").arg(i), QByteArray(entrySize, 'z')});
        QByteArray bytes = zipOf(list);
        // QBuffer works on the array it is given without copying it, so bytes must outlive the
        // buffer.
        QBuffer archive(&bytes);
        archive.open(QIODevice::ReadOnly);
        QTemporaryDir root;
        const ZipOutcome r = ZipUnpacker::unpackAll(&archive, root.path(), ZipLimits{maxBytes, maxEntries});
        QCOMPARE(r.ok(), ok);
        if (!ok) {
            QCOMPARE(r.error, ZipUnpacker::kTooLarge);
            // With a cap of 299 the first two files would fit; they must not be left behind when
            // the third breaks the cap.
            QCOMPARE(filesUnder(root.path()), QStringList());
        } else {
            QCOMPARE(filesUnder(root.path()).size(), entries);
        }
    }

    void twoEntriesForOneFileAreRefused() {
        // With the backslash read as a separator both names lead to g/od.txt, and the second entry
        // would replace the first. The archive is refused as corrupt and not even the first file
        // stays.
        QByteArray bytes = zipOf({{QStringLiteral("g/od.txt"), QByteArray("first")},
                                  {QStringLiteral("g\\od.txt"), QByteArray("second")}});
        QBuffer archive(&bytes);
        archive.open(QIODevice::ReadOnly);
        QTemporaryDir root;
        const ZipOutcome r = ZipUnpacker::unpackAll(&archive, root.path());
        QCOMPARE(r.error, ZipUnpacker::kCorrupt);
        QCOMPARE(filesUnder(root.path()), QStringList());
    }

    void brokenBytesAreACleanFailure() {
        QByteArray bytes = zipOf({{QStringLiteral("a.txt"), QByteArray(5000, 'a')}});
        // Two kinds of damage at once: a changed byte in the middle, and a cut through the end
        // record, which takes 22 bytes in a zip without a comment and loses 10 of them here.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        bytes.truncate(bytes.size() - 10);
        QBuffer archive(&bytes);
        archive.open(QIODevice::ReadOnly);
        QTemporaryDir root;
        QVERIFY(!ZipUnpacker::unpackAll(&archive, root.path()).ok());
        QCOMPARE(filesUnder(root.path()), QStringList());
    }
};

// Font archives: unpacking, packing and registering with Qt.
class TstFontFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<HomeSandbox> m_home;
private Q_SLOTS:
    // A fresh home per test means an empty font folder, which the exact listings below depend on.
    void init() { m_home = std::make_unique<HomeSandbox>(); }
    void cleanup() { m_home.reset(); }

    // The config entry is skipped and the font is named after the family passed in, not after its
    // entry. The archive is used up: it is deleted once the font is out, which is why the test
    // works on a copy.
    void unFontZipTakesTheFirstNonConfigEntry() {
        const QString dir = FileUtils::getFontDirectoryPath();
        const QString zip = copyFixture("font_with_config.zip", dir);
        const FileOutcome r = FileUtils::unFontZip(zip, dir, QStringLiteral("Some"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.path, dir + QStringLiteral("Some.ttf"));
        QCOMPARE(readAll(r.path), QByteArray("FONTBYTES").repeated(10));
        QVERIFY(!QFileInfo::exists(zip));
    }

    void archiveWithoutFontIsAFailure() {
        const QString dir = FileUtils::getFontDirectoryPath();
        const QString zip = copyFixture("config_only.zip", dir);
        const FileOutcome r = FileUtils::unFontZip(zip, dir, QStringLiteral("Some"));
        QCOMPARE(r.error, QStringLiteral("字体压缩包中没有字体文件"));
        // The archive goes on failure too, so a useless download does not pile up in the font
        // folder.
        QVERIFY(!QFileInfo::exists(zip));
        QCOMPARE(filesUnder(dir), QStringList());
        // An archive that does not exist gives a failed outcome like any other.
        QVERIFY(!FileUtils::unFontZip(dir + QStringLiteral("missing.zip"), dir, QStringLiteral("x")).ok());
    }

    void familyNameCannotLeaveTheFontFolder() {
        const QString dir = FileUtils::getFontDirectoryPath();
        const QString zip = copyFixture("font_with_config.zip", dir);
        // The climbing name does not make the call fail. Only the folder is checked, since the
        // file may get another name there.
        const FileOutcome r = FileUtils::unFontZip(zip, dir, QStringLiteral("../../evil"));
        QVERIFY(r.ok());
        // absolutePath() has no trailing slash while the font folder path ends in one.
        QCOMPARE(QFileInfo(r.path).absolutePath() + '/', dir);
    }

    // A stored font is written while its archive arrives, in whatever pieces; what the stream
    // cannot vouch for by the whole archive is unpacked from it instead (or fails), and a stream
    // given up leaves no file.
    void fontIsWrittenWhileTheArchiveArrives_data() {
        // "arrived" is what the stream is fed and "archive" the finished file it is checked
        // against; they differ in one row. "streamed" says whether the streamed font is accepted,
        // "ok" whether a font comes out at all, by either way.
        QTest::addColumn<QByteArray>("arrived");
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<bool>("ok");
        const QByteArray config = "{}";
        // 11 bytes 2000 times make 22000, enough to spread the font over many of the pieces fed
        // below.
        const QByteArray font = QByteArray("FONT-BYTES-").repeated(2000);
        QByteArray other = font;
        // One byte differs and the length stays the same, so only a check of the contents can tell
        // the two apart.
        other[100] = 'x';
        // The last argument stores the entries uncompressed. The folder and the config come first,
        // so the stream has to step over two entries before the font.
        const auto stored = [&](const QByteArray& body) {
            return zipOf({{QStringLiteral("dir/"), {}},
                          {QStringLiteral("config.json"), config},
                          {QStringLiteral("a.ttf"), body}},
                         true);
        };
        QByteArray broken = stored(font);
        // Stored bytes appear unchanged in the archive, so the font can be found and its 'B' at
        // offset 5 replaced, while the checksum recorded for the entry stays that of the intact
        // font.
        broken[broken.indexOf(font) + 5] = 'x';
        QTest::newRow("stored, after a folder and the config")
            << stored(font) << stored(font) << true << true;
        const QByteArray packed =
            zipOf({{QStringLiteral("config.json"), config}, {QStringLiteral("a.ttf"), font}});
        // A compressed entry is not taken from the stream, but unpacking the finished archive
        // still yields the font.
        QTest::newRow("compressed") << packed << packed << false << true;
        // The stream saw an archive that is consistent in itself, but not the one that was finally
        // kept, so its font is dropped and the right one is unpacked.
        QTest::newRow("other bytes arrived") << stored(other) << stored(font) << false << true;
        // Unpacking cannot help here, because the finished archive has the same wrong byte.
        QTest::newRow("entry does not match its checksum") << broken << broken << false << false;
        const QByteArray configOnly = zipOf({{QStringLiteral("config.json"), config}}, true);
        QTest::newRow("no font in it") << configOnly << configOnly << false << false;
    }
    void fontIsWrittenWhileTheArchiveArrives() {
        QFETCH(QByteArray, arrived);
        QFETCH(QByteArray, archive);
        QFETCH(bool, streamed);
        QFETCH(bool, ok);
        const QString dir = FileUtils::getFontDirectoryPath();
        const QString target = dir + QStringLiteral("Fam.ttf");
        const QByteArray font = QByteArray("FONT-BYTES-").repeated(2000);
        // Feeds 1 byte at 0, 7 at 1, 29 at 8, 4096 at 37, then 1 again at 4133 and so on. The
        // fixed part of a zip entry header takes 30 bytes, so the first header is split over
        // several pieces; the last piece is cut to what remains.
        const auto feedInPieces = [&arrived](ZipEntryStream& s) {
            const int sizes[] = {1, 7, 29, 4096};
            for (int at = 0, i = 0; at < arrived.size(); at += sizes[i++ % 4])
                s.feed(arrived.constData() + at, std::min<qint64>(sizes[i % 4], arrived.size() - at));
        };
        QBuffer buffer(&archive);
        buffer.open(QIODevice::ReadOnly);
        {
            // First the stream by itself, with its own rule for which entry is the font. The block
            // ends its life before a second stream writes to the same target.
            ZipEntryStream s([](const QString& name) { return !name.contains(QLatin1String("config.json")); },
                             target);
            feedInPieces(s);
            QVERIFY(!QFileInfo::exists(target)); // only once the archive vouches for it
            QCOMPARE(s.finish(&buffer), streamed);
            QCOMPARE(QFileInfo::exists(target), streamed);
            // Clears the accepted font, so that the second half has to produce its own.
            QFile::remove(target);
        }
        const std::unique_ptr<ZipEntryStream> s = FileUtils::fontZipStream(dir, QStringLiteral("Fam"));
        feedInPieces(*s);
        // The same pieces through the public way: unFontZip is lent the stream, uses its font if
        // the archive confirms it and unpacks the archive otherwise. That is why "ok" can be true
        // where "streamed" is false.
        const FileOutcome r = FileUtils::unFontZip(&buffer, dir, QStringLiteral("Fam"), s.get());
        QCOMPARE(r.ok(), ok);
        // The complete listing also rules out a config file or a half-written font under another
        // name.
        QCOMPARE(filesUnder(dir), ok ? QStringList{QStringLiteral("Fam.ttf")} : QStringList());
        if (ok)
            QCOMPARE(readAll(target), font);
    }

    // A download that fails after its last byte never reaches finish: nothing stays.
    void anAbandonedFontStreamLeavesNoFile() {
        const QString dir = FileUtils::getFontDirectoryPath();
        const QByteArray zip = zipOf({{QStringLiteral("a.ttf"), QByteArray("F").repeated(5000)}}, true);
        // The temporary stream is destroyed at the end of this statement, right after its only
        // feed and without finish, so its destructor has to remove whatever was written.
        FileUtils::fontZipStream(dir, QStringLiteral("Fam"))->feed(zip.constData(), zip.size());
        QCOMPARE(filesUnder(dir), QStringList());
    }

    // Packs a font and unpacks it again. Both the archive and the entry inside take the family
    // name, not "my.ttf", and non-Latin names must survive the trip.
    void compressFontZipRoundTrips() {
        const QString font = m_home->path() + QStringLiteral("/my.ttf");
        writeAll(font, QByteArray("font-bytes-").repeated(50));
        const FileOutcome packed = FileUtils::compressFontZip(font, QStringLiteral("我的字体"));
        QVERIFY2(packed.ok(), qPrintable(packed.error));
        QCOMPARE(packed.path, FileUtils::getFontDirectoryPath() + QStringLiteral("我的字体.zip"));
        QuaZip zip(packed.path);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        QCOMPARE(zip.getFileNameList(), QStringList{QStringLiteral("我的字体.ttf")});
        // Closed before unpackAll opens the same file again.
        zip.close();
        QTemporaryDir out;
        QVERIFY(ZipUnpacker::unpackAll(packed.path, out.path()).ok());
        QCOMPARE(readAll(out.filePath(QStringLiteral("我的字体.ttf"))), readAll(font));
        // A source file that is missing gives the packing failure message.
        QCOMPARE(FileUtils::compressFontZip(m_home->path() + QStringLiteral("/none.ttf"), QStringLiteral("x"))
                     .error,
                 QStringLiteral("字体压缩失败"));
    }

    // A document refers to a font by its own family name, whereas Qt knows it by the name inside
    // the font file. Loading registers the file and remembers which Qt name belongs to the
    // document's name.
    void useLoadFontMapsTheDocumentFamily() {
        const QString font = systemFont();
        if (font.isEmpty())
            QSKIP("no TrueType font on this machine");
        QVERIFY(!FileUtils::checkFontExists(QStringLiteral("DocFamily")));
        // With no file in place, loading fails rather than falling back to some other font.
        QVERIFY(!FileUtils::useLoadFont(QStringLiteral("DocFamily")));
        QVERIFY(QFile::copy(font, FileUtils::fontFilePath(QStringLiteral("DocFamily"))));
        QVERIFY(FileUtils::checkFontExists(QStringLiteral("DocFamily")));
        QVERIFY(FileUtils::useLoadFont(QStringLiteral("DocFamily")));
        const QString qtFamily = FileUtils::registeredFamily(QStringLiteral("DocFamily"));
        QVERIFY(!qtFamily.isEmpty());
        QVERIFY(qtFamily != QStringLiteral("DocFamily")); // Qt keeps the font's own name
        QCOMPARE(FileUtils::registeredFamilies().value(QStringLiteral("DocFamily")), qtFamily);
        // a second template with the same font reads nothing: the font is registered once
        writeAll(FileUtils::fontFilePath(QStringLiteral("DocFamily")), "not a font");
        // The file now holds rubbish, so success here proves it was not read again.
        QVERIFY(FileUtils::useLoadFont(QStringLiteral("DocFamily")));

        // A new name is needed: DocFamily is already registered and would succeed whatever its
        // file contains.
        writeAll(FileUtils::fontFilePath(QStringLiteral("Broken")), "not a font");
        QVERIFY(!FileUtils::useLoadFont(QStringLiteral("Broken")));
    }
};

// Downloads on a plain client: progress, failures without partial files, caches, fonts.
class TstDownloads : public QObject {
    Q_OBJECT
    std::unique_ptr<HomeSandbox> m_home;
    std::unique_ptr<FileServer> m_server;
private Q_SLOTS:
    void init() {
        m_home = std::make_unique<HomeSandbox>();
        m_server = std::make_unique<FileServer>();
        // Shortened so that the stalled download gives up after less than half a second of
        // silence.
        DownloadUtil::setInactivityTimeoutMs(400);
    }
    void cleanup() {
        m_server.reset();
        m_home.reset();
        // The timeout belongs to DownloadUtil, not to this object, so it would carry over into
        // later tests.
        DownloadUtil::setInactivityTimeoutMs(0);
    }

    void downloadFileStreamsWithProgress() {
        const QByteArray body(300 * 1024, 'b');
        m_server->files["/big.bin"] = body;
        // The folder "sub" does not exist yet; the download has to create it.
        const QString target = m_home->path() + QStringLiteral("/sub/big.bin");
        qint64 last = 0, total = 0;
        const DownloadResult r = testkit::waitFor(DownloadUtil::downloadFile(
            m_server->url("/big.bin"), target, {}, [&](qint64 received, qint64 all) {
                // Progress may repeat a value but must not go back.
                QVERIFY(received >= last);
                last = received;
                total = all;
            }));
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(readAll(target), body);
        // The last report has to reach the full 307200 bytes, so a progress bar ends at its end.
        QCOMPARE(last, qint64(body.size()));
        QCOMPARE(total, qint64(body.size()));
    }

    void failuresLeaveNoPartialFile_data() {
        QTest::addColumn<QString>("mode");
        // The error type travels as an int, so the enum needs no registration with Qt's type
        // system.
        QTest::addColumn<int>("type");
        QTest::newRow("404") << "404" << int(DioErrorType::badResponse);
        QTest::newRow("stall") << "stall" << int(DioErrorType::receiveTimeout);
        QTest::newRow("cancel") << "cancel" << int(DioErrorType::cancel);
        QTest::newRow("refused") << "refused" << int(DioErrorType::connectionError);
        QTest::newRow("not a web address") << "file" << int(DioErrorType::unknown);
    }
    void failuresLeaveNoPartialFile() {
        QFETCH(QString, mode);
        QFETCH(int, type);
        const QByteArray body(200 * 1024, 'x');
        m_server->files["/f.bin"] = body;
        QString url = m_server->url(mode == QLatin1String("404") ? "/missing" : "/f.bin");
        if (mode == QLatin1String("stall"))
            m_server->stall.insert("/f.bin");
        if (mode == QLatin1String("cancel"))
            m_server->trickle.insert("/f.bin");
        if (mode == QLatin1String("refused")) {
            // Listening on port 0 gets a free port from the system. The server is gone at the end
            // of this block, so the address points to a port where connections are refused.
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            url = QStringLiteral("http://127.0.0.1:%1/f.bin").arg(closed.serverPort());
        }
        // A local file is readable, but it must not be fetched through the downloader.
        if (mode == QLatin1String("file"))
            url = QStringLiteral("file:///etc/passwd");
        const QString target = m_home->path() + QStringLiteral("/f.bin");
        CancellationToken token;
        const DownloadResult r =
            testkit::waitFor(DownloadUtil::downloadFile(url, target, token, [&](qint64 received, qint64) {
                // Waiting for more than 4 KiB makes sure that data had arrived before the cancel,
                // so there is something to clean up.
                if (received > 4096 && mode == QLatin1String("cancel"))
                    token.cancel();
            }));
        QVERIFY(!r.ok());
        QCOMPARE(int(r.error->type), type);
        QVERIFY(!r.message().isEmpty());
        QVERIFY(!QFileInfo::exists(target));
        // Matches any name containing "f.bin" anywhere in the home, so a temporary file with an
        // added suffix is caught as well.
        QCOMPARE(filesUnder(m_home->path()).filter(QStringLiteral("f.bin")), QStringList());
    }

    // Downloads share one client: a batch at once all arrive whole, cancelling one leaves the
    // others alone, and a cookie one answer sets is never sent with another file.
    void downloadsAtOnceStayApart() {
        std::vector<QCoro::Task<DownloadResult>> tasks;
        QList<QByteArray> bodies;
        CancellationToken cancelled;
        m_server->trickle.insert("/slow.bin");
        m_server->files["/slow.bin"] = QByteArray(64 * 1024, 's');
        // The first file's answer sets a cookie, which a shared client could send along with the
        // requests that follow.
        m_server->headers["/f0.bin"] = "Set-Cookie: session=from-f0\r\n";
        for (int i = 0; i < 12; ++i) {
            const QByteArray path = "/f" + QByteArray::number(i) + ".bin";
            // Each body has its own letter and length, from 40960 bytes of 'a' to 40971 of 'l', so
            // answers that got mixed up show.
            bodies << QByteArray(40 * 1024 + i, char('a' + i));
            m_server->files[path] = bodies.back();
        }
        // Fetched alone first, so the cookie has been received before the other requests go out.
        QVERIFY(testkit::waitFor(DownloadUtil::downloadBytes(m_server->url("/f0.bin"))).ok());
        // The slow download sits at index 0, which shifts file i to index i + 1 in the list.
        tasks.push_back(DownloadUtil::downloadBytes(m_server->url("/slow.bin"), cancelled));
        for (int i = 0; i < 12; ++i)
            tasks.push_back(
                DownloadUtil::downloadBytes(m_server->url("/f" + QByteArray::number(i) + ".bin")));
        // Fires from the event loop while the first task is awaited below, with all the other
        // downloads already started.
        QTimer::singleShot(60, [&cancelled] { cancelled.cancel(); });
        // A task is move-only, so it is moved out of the list to be awaited.
        const DownloadResult stopped = testkit::waitFor(std::move(tasks[0]));
        QVERIFY(!stopped.ok());
        QCOMPARE(int(stopped.error->type), int(DioErrorType::cancel));
        for (int i = 0; i < 12; ++i) {
            const DownloadResult r = testkit::waitFor(std::move(tasks[size_t(i) + 1]));
            QVERIFY2(r.ok(), qPrintable(r.message()));
            QCOMPARE(r.bytes, bodies[i]);
        }
        // The line break in front pins the match to the start of a header line, and lower-casing
        // covers any spelling of the name.
        for (const QByteArray& head : std::as_const(m_server->heads))
            QVERIFY2(!head.toLower().contains("\r\ncookie:"), head.constData());
    }

    void cachedLoadsDownloadOnce() {
        m_server->files["/pic.png"] = "png-bytes";
        const QString url = m_server->url("/pic.png");
        const FileOutcome first = testkit::waitFor(FileUtils::processImageToolLoadImageAtFilePath(url));
        QVERIFY2(first.ok(), qPrintable(first.error));
        QCOMPARE(first.path, FileUtils::getImageAtFilePath(url));
        QCOMPARE(FileUtils::isExistsImageAtFilePath(url).value_or(QString()), first.path);
        // The second load finds the file from the first, so the server's request count stays at 1.
        const FileOutcome again = testkit::waitFor(FileUtils::processImageToolLoadImageAtFilePath(url));
        QCOMPARE(again.path, first.path);
        QCOMPARE(m_server->requests, 1);

        // A failed load must not leave a file under the cache name, or the next call would take it
        // for a finished video.
        const FileOutcome missing =
            testkit::waitFor(FileUtils::processVideoToolLoadVideoAtFilePath(m_server->url("/none.mp4")));
        QVERIFY(!missing.ok());
        QVERIFY(!QFileInfo::exists(FileUtils::getVideoAtFilePath(m_server->url("/none.mp4"))));
        QCOMPARE(testkit::waitFor(DownloadUtil::loadVideoFileAtURL(m_server->url("/none.mp4"))),
                 std::nullopt);
        m_server->files["/mask.svg"] = "<svg/>";
        // The extension comes from the path, while the hash includes "?x=1".
        const auto svg = testkit::waitFor(DownloadUtil::loadImageFileAtURL(m_server->url("/mask.svg?x=1")));
        QVERIFY(svg && svg->endsWith(EncryptUtil::encodeMd5(m_server->url("/mask.svg?x=1")) + ".svg"));
    }

    // Whether to unpack is decided by the file, not by "zip" somewhere in the address.
    void downloadFontFileUnpacksArchivesByTheirBytes_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("fontBytes");
        // The address gives no hint of an archive, yet the font must be unpacked.
        QTest::newRow("zip without .zip") << QByteArray("/fonts/a") << "" << true << false << true << 80;
        QTest::newRow("stored zip") << QByteArray("/fonts/a.zip") << "" << true << true << true << 80;
        // written out while it arrives, in many pieces: every byte in its place
        QTest::newRow("large stored zip")
            << QByteArray("/fonts/a.zip") << "" << true << true << true << 6 * 1024 * 1024;
        // Here "zip" appears in the query while the body is a bare font, which has to be kept as
        // it is.
        QTest::newRow("ttf with zip in the query")
            << QByteArray("/fonts/a.ttf") << "?fmt=zip" << false << false << true << 80;
        // The name promises an archive that the bytes do not deliver, so the download fails
        // instead of storing the bytes as a font.
        QTest::newRow(".zip that is no archive")
            << QByteArray("/fonts/a.zip") << "" << false << false << false << 80;
    }
    void downloadFontFileUnpacksArchivesByTheirBytes() {
        QFETCH(QByteArray, path);
        QFETCH(QString, query);
        QFETCH(bool, archive);
        QFETCH(bool, stored);
        QFETCH(bool, ok);
        QFETCH(int, fontBytes);
        // Left uninitialized because the loop below fills each byte.
        QByteArray font(fontBytes, Qt::Uninitialized);
        quint32 x = 2463534242u; // no two pieces alike, so a piece out of order shows
        // The start value is fixed, so each run gets the same bytes. It must not be zero, since
        // shifts and xors of zero give zero for ever.
        for (char& c : font) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        m_server->files[path] =
            archive ? zipOf({{QStringLiteral("config.json"), "{}"}, {QStringLiteral("x.ttf"), font}}, stored)
                    : font;
        // The file name passed is "a.zip" in each row, even for the bare font, so it cannot be
        // what decides about unpacking.
        const DownloadResult r = testkit::waitFor(DownloadUtil::downloadFontFile(
            m_server->url(path) + query, QStringLiteral("a.zip"), QStringLiteral("Fam"), {}));
        QCOMPARE(r.ok(), ok);
        const QString dir = FileUtils::getFontDirectoryPath();
        if (ok) {
            QCOMPARE(readAll(dir + QStringLiteral("Fam.ttf")), font);
            // Just the font remains: the downloaded archive must not stay beside it.
            QCOMPARE(filesUnder(dir), QStringList{QStringLiteral("Fam.ttf")});
        } else {
            QCOMPARE(r.message(), ZipUnpacker::kCorrupt);
            QCOMPARE(filesUnder(dir), QStringList());
        }
    }

    // Cancelled while the archive is being written out: no font and no part of one is left.
    void aCancelledFontDownloadLeavesNothing() {
        // Stored uncompressed, so the font can be written out while the archive is still arriving.
        const QByteArray zip = zipOf(
            {{QStringLiteral("config.json"), "{}"}, {QStringLiteral("x.ttf"), QByteArray(64 * 1024, 'f')}},
            true);
        m_server->trickle.insert("/fonts/slow.zip");
        m_server->files["/fonts/slow.zip"] = zip;
        CancellationToken token;
        const DownloadResult r = testkit::waitFor(DownloadUtil::downloadFontFile(
            m_server->url("/fonts/slow.zip"), QStringLiteral("slow.zip"), QStringLiteral("Fam"),
            [&token](qint64 received, qint64) {
                // Past 8 KiB of a 64 KiB font, the cancel comes with the entry partly received.
                if (received > 8 * 1024)
                    token.cancel();
            },
            token));
        QVERIFY(!r.ok());
        QCOMPARE(int(r.error->type), int(DioErrorType::cancel));
        QTest::qWait(100); // a write under way when it stopped
        QCOMPARE(filesUnder(FileUtils::getFontDirectoryPath()), QStringList());
    }

    void themeFontsDownloadOnceAndRegister() {
        const QString font = systemFont();
        if (font.isEmpty())
            QSKIP("no TrueType font on this machine");
        // A real font is packed, because the test also checks that Qt registered it.
        const QByteArray zip =
            zipOf({{QStringLiteral("config.json"), "{}"}, {QStringLiteral("f.ttf"), readAll(font)}});
        m_server->files["/app_assets/fonts/HarmonyOS_Sans_SC_Medium.zip"] = zip;
        m_server->files["/app_assets/fonts/HarmonyOS_Sans_SC_Bold.zip"] = zip;
        // Sends the asset requests to the local server instead of the real host.
        qputenv("MIVORA_ASSET_HOST",
                QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()).toUtf8());
        testkit::waitFor(AppThemeUtil::loadThemeFont());
        // One request for each of the two fonts. The same archive is served for both, as only the
        // file names are compared.
        QCOMPARE(m_server->requests, 2);
        QCOMPARE(filesUnder(FileUtils::getAppThemeFontDirectoryPath()),
                 (QStringList{QStringLiteral("HarmonyOS_Sans_SC_Bold.ttf"),
                              QStringLiteral("HarmonyOS_Sans_SC_Medium.ttf")}));
        QVERIFY(FileUtils::registeredFamilies().contains(QStringLiteral("HarmonyOS_Sans_SC_Bold")));
        testkit::waitFor(AppThemeUtil::loadThemeFont()); // present: registration only
        // The files are present now, so the count must not move.
        QCOMPARE(m_server->requests, 2);
        qunsetenv("MIVORA_ASSET_HOST");
    }
};

// Cache size, clearing and the composition cache.
class TstCacheClearing : public QObject {
    Q_OBJECT
    std::unique_ptr<HomeSandbox> m_home;
private Q_SLOTS:
    void init() { m_home = std::make_unique<HomeSandbox>(); }
    void cleanup() { m_home.reset(); }

    void clearingKeepsFoldersThemeFontsAndFilesInUseAndNeverFollowsLinks() {
        const QString cache = FileUtils::cacheRoot();
        // Lies beside the cache, as the place that links inside the cache point to.
        const QString outside = m_home->path() + QStringLiteral("/outside");
        writeAll(outside + QStringLiteral("/precious.txt"), "keep me");
        writeAll(cache + QStringLiteral("/image/a.png"), "a");
        writeAll(cache + QStringLiteral("/video/b.mp4"), QByteArray(1000, 'v'));
        writeAll(cache + QStringLiteral("/font/Draft.ttf"), "in use");
        writeAll(cache + QStringLiteral("/x/app_theme_font/T.ttf"), "theme");
        // One link to a file and one to a folder. Clearing must remove the links themselves and
        // leave what they point to alone.
        QVERIFY(QFile::link(outside + QStringLiteral("/precious.txt"),
                            cache + QStringLiteral("/image/link.png")));
        QVERIFY(QFile::link(outside, cache + QStringLiteral("/dirlink")));
        writeAll(FileUtils::getAppThemeFontDirectoryPath() + QStringLiteral("Theme.ttf"), "theme font");

        // links count nothing toward the size
        QCOMPARE(FileUtils::cacheDirectorySizeBytes(), qint64(1 + 1000 + 6 + 5));
        QCOMPARE(FileUtils::getCacheDirectorySize(), QStringLiteral("1012B"));

        // The provider names files that must survive a cleaning. The returned id is needed to take
        // it away again.
        const int id =
            FileUtils::addFilesInUseProvider([cache] { return QStringList{cache + "/font/Draft.ttf"}; });
        const CleanResult r = FileUtils::cleanTempDirectory(cache);
        FileUtils::removeFilesInUseProvider(id);

        // A file kept because it is in use does not count as a failure.
        QVERIFY(r.complete());
        QCOMPARE(r.message(), QStringLiteral("清理成功"));
        QCOMPARE(readAll(outside + QStringLiteral("/precious.txt")), QByteArray("keep me"));
        QVERIFY(!QFileInfo(cache + QStringLiteral("/image/link.png")).isSymLink());
        // The folder behind the link still exists and exists() follows links, so this holds only
        // if the link is gone.
        QVERIFY(!QFileInfo(cache + QStringLiteral("/dirlink")).exists());
        QCOMPARE(filesUnder(cache),
                 (QStringList{QStringLiteral("font/Draft.ttf"), QStringLiteral("x/app_theme_font/T.ttf")}));
        // Folders stay even when emptied, so code that writes to them later finds them in place.
        QVERIFY(QFileInfo(cache + QStringLiteral("/video")).isDir());
        QVERIFY(QFileInfo::exists(FileUtils::getAppThemeFontDirectoryPath() + QStringLiteral("Theme.ttf")));

        // once the editor lets go, the file goes too
        FileUtils::cleanTempDirectory(cache);
        // With no provider left the draft goes, while a folder named app_theme_font protects its
        // contents in each cleaning, at any depth used here.
        QCOMPARE(filesUnder(cache), QStringList{QStringLiteral("x/app_theme_font/T.ttf")});
    }

    // The one link that is followed: a user may have moved the whole cache to another disk. Its
    // contents go, but the link has to stay or the cache would move back unnoticed.
    void aCacheFolderThatIsALinkIsClearedNotUnlinked() {
        const QString real = m_home->path() + QStringLiteral("/other-disk/cache");
        writeAll(real + QStringLiteral("/image/a.png"), "a");
        const QString link = m_home->path() + QStringLiteral("/cache-link");
        QVERIFY(QFile::link(real, link));
        const CleanResult r = FileUtils::cleanTempDirectory(link);
        QCOMPARE(r.removed, 1);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(filesUnder(real), QStringList());
    }

    void aFileThatCannotGoIsReported() {
        const QString dir = FileUtils::cacheRoot() + QStringLiteral("/locked");
        writeAll(dir + QStringLiteral("/f.bin"), "x");
        // Deleting a file needs write permission on its folder, so taking that away makes f.bin
        // impossible to remove.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(dir + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) { // root ignores folder permissions
            probe.remove();
            // Write permission comes back before the skip, so the sandbox can be deleted.
            QFile::setPermissions(dir,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("permissions do not bind this user");
        }
        const CleanResult r = FileUtils::cleanTempDirectory(FileUtils::cacheRoot());
        // Restored before the checks, because a failing check returns at once and would leave a
        // folder the sandbox cannot delete.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!r.complete());
        QCOMPARE(r.failed, 1);
        QVERIFY(r.message() != QStringLiteral("清理成功"));
    }

    void compositeCacheIsEmptiedAndImagesSaved() {
        // Two saves in a row must get different names, so that the second picture does not replace
        // the first.
        const QString a = ImageUtil::saveImage("one");
        const QString b = ImageUtil::saveImage("two");
        QVERIFY(a != b);
        QVERIFY(a.startsWith(FileUtils::cacheRoot() + QStringLiteral("/CacheComposite/")));
        QVERIFY(a.endsWith(QStringLiteral(".png")));
        QCOMPARE(readAll(b), QByteArray("two"));
        ImageUtil::deleteCacheCompositeFile();
        // Emptying keeps the folder itself for the next picture.
        QVERIFY(QFileInfo(FileUtils::cacheRoot() + QStringLiteral("/CacheComposite")).isDir());
        QCOMPARE(filesUnder(FileUtils::cacheRoot() + QStringLiteral("/CacheComposite")), QStringList());
    }
};

// Saving where the user chooses, measuring and cropping pictures.
class TstSaveAndImages : public QObject {
    Q_OBJECT
    std::unique_ptr<HomeSandbox> m_home;
    QStringList m_toasts;
    int m_dismissed = 0;
    // The path the user "chose"; empty stands for a cancelled dialog.
    QString m_answer;
    // The path the dialog was asked to start with, kept to check the suggested folder and name.
    QString m_startPath;
private Q_SLOTS:
    void init() {
        m_home = std::make_unique<HomeSandbox>();
        m_toasts.clear();
        m_dismissed = 0;
        UiHooks::showToast = [this](const QString& t) { m_toasts << t; };
        UiHooks::dismissLoading = [this] { ++m_dismissed; };
        FileDialogs::saveFile = [this](const QString& title, const QString& start, const QString&) {
            m_startPath = start;
            // Answers only to the expected title; with another one the call looks cancelled and
            // the saving test fails.
            return title == QStringLiteral("请选择保存路径") ? m_answer : QString();
        };
    }
    void cleanup() {
        UiHooks::showToast = nullptr;
        UiHooks::dismissLoading = nullptr;
        FileDialogs::saveFile = nullptr;
        // The crop hook set in one of the tests refers to that test's local variables, so it must
        // not outlive it.
        ImageUtil::openCropPage = nullptr;
        m_home.reset();
    }

    void savesWhereTheUserChooses() {
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        m_answer = m_home->path() + QStringLiteral("/chosen.png");
        QVERIFY(testkit::waitFor(FileUtils::saveImageToLocalWithUint8List("png")));
        QCOMPARE(readAll(m_answer), QByteArray("png"));
        // Raw bytes have no name of their own, so only the folder and the extension of the
        // suggestion are fixed.
        QVERIFY(m_startPath.startsWith(downloads + '/'));
        QVERIFY(m_startPath.endsWith(QStringLiteral(".png")));
        QCOMPARE(m_toasts, QStringList{QStringLiteral("图片已保存")});

        const QString video = m_home->path() + QStringLiteral("/dir/clip.mp4");
        writeAll(video, "video");
        m_answer = m_home->path() + QStringLiteral("/saved.mp4");
        QVERIFY(testkit::waitFor(FileUtils::saveVideoToLocalWithFile(video)));
        // The suggestion takes the video's file name without the folder it came from.
        QCOMPARE(m_startPath, downloads + QStringLiteral("/clip.mp4"));
        QCOMPARE(readAll(m_answer), QByteArray("video"));
        QCOMPARE(m_toasts.last(), QStringLiteral("视频已保存"));

        // The user did choose a path here, but the source is missing, so the copy fails and the
        // user is told.
        m_answer = m_home->path() + QStringLiteral("/failed.png");
        QVERIFY(!testkit::waitFor(
            FileUtils::saveImageToLocalWithFile(m_home->path() + QStringLiteral("/missing.png"))));
        QCOMPARE(m_toasts.last(), QStringLiteral("图片保存失败"));
    }

    void cancelledDialogGivesFalseWithoutToast() {
        m_answer.clear();
        QVERIFY(!testkit::waitFor(FileUtils::saveImageToLocalWithUint8List("png")));
        // The source does not exist, but with the dialog cancelled nothing is copied, so no
        // failure is shown either.
        QVERIFY(!testkit::waitFor(FileUtils::saveVideoToLocalWithFile(QStringLiteral("/x.mp4"))));
        QCOMPARE(m_toasts, QStringList());
        // One for each of the two cancelled saves: the loading indicator has to go even if nothing
        // was saved.
        QCOMPARE(m_dismissed, 2);
        // Passing false leaves the loading indicator to the caller, so the count stays at 2.
        QVERIFY(!testkit::waitFor(FileUtils::saveImageToLocalWithUint8List("png", false)));
        QCOMPARE(m_dismissed, 2);
    }

    void imageSizeAndCrop() {
        const QString pic = m_home->path() + QStringLiteral("/p.png");
        // The pixels are left uninitialized, as only the size is read back.
        QImage(31, 17, QImage::Format_ARGB32).save(pic);
        QCOMPARE(ImageUtil::getImageSize(pic).value_or(QSizeF()), QSizeF(31, 17));
        writeAll(m_home->path() + QStringLiteral("/bad.png"), "no picture");
        // A file that is no picture gives no size at all, rather than a size of zero.
        QCOMPARE(ImageUtil::getImageSize(m_home->path() + QStringLiteral("/bad.png")), std::nullopt);

        QCOMPARE(testkit::waitFor(ImageUtil::cropImage(pic)), QString()); // no crop page at all
        std::optional<double> seenRadio;
        std::optional<QByteArray> answer;
        // Stands in for the crop page: it notes the ratio it was asked for and returns whatever
        // answer holds at that moment.
        ImageUtil::openCropPage = [&](QString,
                                      std::optional<double> radio) -> QCoro::Task<std::optional<QByteArray>> {
            seenRadio = radio;
            co_return answer;
        };
        QCOMPARE(testkit::waitFor(ImageUtil::cropImage(pic, 1.5)), QString()); // left with the back button
        QCOMPARE(seenRadio.value_or(0), 1.5);
        // Now the page returns bytes, which cropImage writes to a file directly in the cache root,
        // returning its path.
        answer = QByteArray("cropped");
        const QString out = testkit::waitFor(ImageUtil::cropImage(pic));
        QCOMPARE(QFileInfo(out).absolutePath(), FileUtils::cacheRoot());
        QCOMPARE(readAll(out), QByteArray("cropped"));
    }

    void pickedFilesAreKnownByTheirRealPath() {
        PickedFiles::clear();
        const QString file = m_home->path() + QStringLiteral("/picked.png");
        writeAll(file, "p");
        QVERIFY(!PickedFiles::contains(file));
        PickedFiles::add(file);
        // The same file spelled another way, so comparing plain strings would miss it.
        QVERIFY(PickedFiles::contains(m_home->path() + QStringLiteral("/./picked.png")));
        const QString link = m_home->path() + QStringLiteral("/link.png");
        QVERIFY(QFile::link(file, link));
        QVERIFY(PickedFiles::contains(link)); // the same file
        QVERIFY(!PickedFiles::contains(m_home->path() + QStringLiteral("/other.png")));
        // The remembered files are shared and this class's init does not clear them, so the test
        // tidies up itself.
        PickedFiles::clear();
    }
};

MIVORA_TEST(TstSafeNames)
MIVORA_TEST(TstZipUnpacker)
MIVORA_TEST(TstFontFiles)
MIVORA_TEST(TstDownloads)
MIVORA_TEST(TstCacheClearing)
MIVORA_TEST(TstSaveAndImages)
#include "tst_file_utils.moc"
