#pragma once
// Naming a picked font before it goes to the space: a sample in the font, the name field, and on
// confirmation the sample picture and the font packed under that name.
#include "page/module/space/space_upload/space_upload_flow.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class UiButton;

// The sample box: the name in the font, shrunk to fit and never enlarged.
class UpLoadFontSample : public QWidget {
public:
    explicit UpLoadFontSample(QWidget* parent = nullptr);
    void setSample(const QString& text, const QString& family);
    QString text() const { return m_text; }
    QString family() const { return m_family; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QString m_family;
};

class UpLoadFontDialog : public QWidget {
    Q_OBJECT
public:
    // Longest name the service keeps as a title.
    static constexpr int kMaxName = 100;

    explicit UpLoadFontDialog(QString fontPath, QWidget* parent = nullptr);
    ~UpLoadFontDialog() override;

    // Shows the dialog; the files once confirmed, none when it closed otherwise.
    static QCoro::Task<std::optional<SpaceFontFiles>> ask(QString fontPath);
    // Empty for a usable name, else the message: blank, or a name that cannot be an archive entry.
    static QString nameError(const QString& name);

    // Confirmed with the files; closes the dialog.
    std::function<void(SpaceFontFiles)> onResult;
    std::function<void()> onClose;

    QString fontName() const { return m_fontName; }
    // The family the sample is drawn in: the one registered from the file, empty when it did not load.
    QString fontFamily() const { return m_fontFamily; }
    QLineEdit* field() const { return m_field; }
    UpLoadFontSample* sample() const { return m_sample; }

    void pressClose();
    void pressConfirm();

private:
    void onEdited(const QString& text);

    QString m_fontPath;
    QString m_fontName;
    QString m_fontFamily;
    int m_fontId = -1;
    QPointer<QLineEdit> m_field;
    QPointer<UpLoadFontSample> m_sample;
};
