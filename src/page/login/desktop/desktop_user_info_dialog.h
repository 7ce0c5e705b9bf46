#pragma once
// The account menu under the avatar button, and the profile dialog it opens.
#include "common/base/page.h"

#include <QPointer>

class DesktopUserInfoSettingLogic;
class QLineEdit;

class DesktopUserInfoDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTag = QStringLiteral("DesktopUserInfoDialog");
    explicit DesktopUserInfoDialog(QWidget* parent = nullptr);

    // As a popover 8 units below the anchor button, preferring its lower right.
    static DesktopUserInfoDialog* show(QWidget* anchor);
    QString cacheSizeText() const;

    static void presentSettingDialog();
    static void logout();

private:
    void build();
    void confirmClearCache();

    QPointer<QLabel> m_cacheSize;
};

class DesktopUserInfoSettingDialog : public Page {
    Q_OBJECT
public:
    static inline const QString kTag = QStringLiteral("DesktopUserInfoSettingDialog");
    explicit DesktopUserInfoSettingDialog(QWidget* parent = nullptr);
    ~DesktopUserInfoSettingDialog() override;
    static DesktopUserInfoSettingDialog* show();

    DesktopUserInfoSettingLogic* settingLogic() const;
    QLineEdit* nicknameField() const;
    // Closes this dialog and opens the change-of-phone dialog (binding when there is no number).
    static void changPhone();

protected:
    void build() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<DesktopUserInfoSettingLogic> m_logic;
    QPointer<QLineEdit> m_nickname;
    QPointer<QWidget> m_avatar;
};
