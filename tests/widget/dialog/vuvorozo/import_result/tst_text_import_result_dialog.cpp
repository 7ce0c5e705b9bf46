/*
 * Checks a dialog that shows two texts, the imported lines and those left over, each under a
 * heading with its line count. The tests build the dialog directly, find its parts by object name
 * and replace its toast callback to read the messages.
 */
#include "test_kit.h"
#include "widget/dialog/vuvorozo/text_import_result_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class TstTextImportResultDialog : public QObject {
    Q_OBJECT
private slots:
    void countsLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        // The count is the number of line feeds plus one, except that an empty text has none:
        // "A\n" gives 2. Spaces are not trimmed, so a blank line still counts.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("one") << "最炫民族风" << 1;
        QTest::newRow("three without a trailing feed") << "A\nB\nC" << 3;
        QTest::newRow("trailing feed counts") << "A\n" << 2;
        QTest::newRow("a line of spaces") << "  " << 1;
    }
    void countsLines() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(TextImportResultDialog::lineCount(text), count);
    }

    void showsBothTextsAsPassed() {
        TextImportResultDialog d("A\nB\nC", "D");
        // Only the start of the heading and the number with its closing tag are compared, which
        // leaves the span's styling free to change.
        QVERIFY(d.importedHeading().startsWith("已导入<span"));
        QVERIFY(d.importedHeading().contains(">3</span>首"));
        QVERIFY(d.notImportedHeading().startsWith("未导入<span"));
        QVERIFY(d.notImportedHeading().contains(">1</span>首"));
        QCOMPARE(d.findChild<QPlainTextEdit*>("importedText")->toPlainText(), QString("A\nB\nC"));
        QCOMPARE(d.findChild<QPlainTextEdit*>("notImportedText")->toPlainText(), QString("D"));
        QCOMPARE(d.findChild<QLabel*>("notImportedHeading")->text(), d.notImportedHeading());
    }

    // Copying puts exactly the lines left over on the clipboard and keeps the dialog open.
    void copiesOnlyWhatWasLeftOver() {
        // A known text goes on the clipboard first, to prove that copying an empty remainder
        // leaves it untouched.
        QGuiApplication::clipboard()->setText("之前的");
        TextImportResultDialog all("A\nB", "");
        QStringList toasts;
        all.toast = [&toasts](const QString& t) { toasts << t; };
        QVERIFY(all.notImportedHeading().contains(">0</span>"));
        all.findChild<QPushButton*>("copyButton")->click();
        QCOMPARE(toasts, QStringList{"暂无可复制内容"});
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("之前的"));

        TextImportResultDialog some("", "D\nE");
        // The copied callback still writes to the same list, so last() is the message of this
        // second dialog.
        some.toast = all.toast;
        // Shown before the click, since isVisible() would otherwise be false whether or not
        // copying closed the dialog.
        some.show();
        QVERIFY(some.importedHeading().contains(">0</span>"));
        some.findChild<QPushButton*>("copyButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("D\nE"));
        QCOMPARE(toasts.last(), QString("复制成功"));
        QVERIFY(some.isVisible());
    }

    void grab() {
        TextImportResultDialog d("最炫民族风\n同桌的你\n月亮代表我的心", "忘情水");
        d.show();
        // The result of save() is checked, so an output folder that cannot be written fails the
        // test.
        QVERIFY(d.grab().save(testkit::outputDir() + "/text_import_result.png"));
    }
};

MIVORA_TEST(TstTextImportResultDialog)
#include "tst_text_import_result_dialog.moc"
