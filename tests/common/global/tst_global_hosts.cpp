/*
 * Checks where Global takes the API host and the asset host from: environment variables, an ini
 * file in the app's configuration folder, or a built-in default. The first test sets one
 * combination per data row and reads the asset host. The second rewrites and then deletes the ini
 * file between reads of the API host. Environment and file outlive a single test, so both are
 * cleared before and after each one.
 */
#include "common/global/global.h"
#include "test_kit.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

class TstGlobalHosts : public QObject {
    Q_OBJECT
    QString iniPath() const {
        // The folder depends on the application's name, so the path is asked for when needed
        // instead of being kept.
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/mivora.ini";
    }
    void clear() {
        qunsetenv("MIVORA_API_HOST");
        qunsetenv("MIVORA_ASSET_HOST");
        QFile::remove(iniPath());
    }

private slots:
    void init() { clear(); }
    void cleanup() { clear(); }

    // An empty column means that the source is left unset, not that it is set to an empty value.
    void assetHostFollowsTheApiHostUnlessSet_data() {
        QTest::addColumn<QString>("envApi");
        QTest::addColumn<QString>("envAsset");
        QTest::addColumn<QString>("iniApi");
        QTest::addColumn<QString>("iniAsset");
        QTest::addColumn<QString>("asset");
        QTest::newRow("nothing set") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "http://127.0.0.1:8787";
        QTest::newRow("service on another port") << "http://127.0.0.1:9123"
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "http://127.0.0.1:9123";
        QTest::newRow("api host in the ini") << ""
                                             << ""
                                             << "https://api.example.com"
                                             << ""
                                             << "https://api.example.com";
        QTest::newRow("asset host of its own") << "http://127.0.0.1:9123"
                                               << "https://cdn.example.com"
                                               << ""
                                               << ""
                                               << "https://cdn.example.com";
        // The asset host's own entry in the ini wins even though the API host comes from the
        // environment: an explicit asset host goes before the fallback to the API host.
        QTest::newRow("asset host in the ini") << "http://127.0.0.1:9123"
                                               << ""
                                               << ""
                                               << "https://files.example.com"
                                               << "https://files.example.com";
    }
    void assetHostFollowsTheApiHostUnlessSet() {
        QFETCH(QString, envApi);
        QFETCH(QString, envAsset);
        QFETCH(QString, iniApi);
        QFETCH(QString, iniAsset);
        QFETCH(QString, asset);
        if (!envApi.isEmpty())
            qputenv("MIVORA_API_HOST", envApi.toUtf8());
        if (!envAsset.isEmpty())
            qputenv("MIVORA_ASSET_HOST", envAsset.toUtf8());
        if (!iniApi.isEmpty() || !iniAsset.isEmpty()) {
            // The configuration folder may not exist yet on a fresh machine.
            QDir().mkpath(QFileInfo(iniPath()).absolutePath());
            // The settings object is destroyed at the end of this block, which writes the file
            // before assetHost() looks for it.
            QSettings ini(iniPath(), QSettings::IniFormat);
            if (!iniApi.isEmpty())
                ini.setValue("apiHost", iniApi);
            if (!iniAsset.isEmpty())
                ini.setValue("assetHost", iniAsset);
        }
        QCOMPARE(Global::assetHost(), asset);
    }

    // The file is read once and again only after it changed: a value written while the app runs is
    // the one the next request reads.
    void aChangedIniIsReadAgain() {
        QDir().mkpath(QFileInfo(iniPath()).absolutePath());
        {
            // The inner scope makes QSettings write its value to disk before the next read of the
            // host.
            QSettings ini(iniPath(), QSettings::IniFormat);
            ini.setValue("apiHost", "https://a.example.com");
        }
        QCOMPARE(Global::apiHost(), QStringLiteral("https://a.example.com"));
        QCOMPARE(Global::apiHost(), QStringLiteral("https://a.example.com"));
        {
            QSettings ini(iniPath(), QSettings::IniFormat);
            // This value is longer than the first, so the file's size changes as well as its
            // content, even if both writes get the same time stamp.
            ini.setValue("apiHost", "https://another.example.com");
        }
        QCOMPARE(Global::apiHost(), QStringLiteral("https://another.example.com"));
        // A removed file counts as a change too: the value read from it is dropped and the default
        // returns.
        QFile::remove(iniPath());
        QCOMPARE(Global::apiHost(), QStringLiteral("http://127.0.0.1:8787"));
    }
};
MIVORA_TEST(TstGlobalHosts)
#include "tst_global_hosts.moc"
