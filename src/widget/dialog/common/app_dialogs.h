#pragma once
// Four small dialogs: the update notice, the consent to the user agreement and privacy policy,
// the WeChat share sheet and the official group's QR code.
#include "model/common/app_version_entity.h"

#include <QPointer>
#include <QWidget>
#include <functional>

#include "widget/ui_button.h"
#include "widget/ui_load_image.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>

// A new version: the versions, a slogan by urgency, the notes and a button to the web site. A
// forced, important or urgent update has no close icon and its barrier does not close it.
class AppDesktopUpdateDialog : public QWidget {
    Q_OBJECT
public:
    AppDesktopUpdateDialog(QString slogan, bool closable, AppVersionEntity version,
                           QWidget* parent = nullptr);
    static AppDesktopUpdateDialog* show(const QString& slogan, bool closable,
                                        const AppVersionEntity& version);
    // Points the version check's dialog hook at show().
    static void installHook();

    QAbstractButton* closeButton() const { return m_close; }
    QAbstractButton* websiteButton() const { return m_website; }
    QScrollArea* notesArea() const { return m_notes; }
    QString headline() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_slogan;
    bool m_closable;
    AppVersionEntity m_version;
    QPointer<QAbstractButton> m_close;
    QPointer<QAbstractButton> m_website;
    QPointer<QScrollArea> m_notes;
};

// Asks for consent before a login step; "同意" calls onAgree first and then closes.
class PrivacyAgreementAuthDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString kAgreementArgument = QStringLiteral("privateAgreementType");

    explicit PrivacyAgreementAuthDialog(std::function<void()> onAgree, QWidget* parent = nullptr);
    static PrivacyAgreementAuthDialog* show(std::function<void()> onAgree);

    void pressAgree();
    void pressDisagree();
    // The agreement page, with the user agreement and privacy policy.
    static void openAgreement();
    UiButton* agreeButton() const { return m_agree; }
    UiButton* disagreeButton() const { return m_disagree; }
    QLabel* paragraph() const { return m_paragraph; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void()> m_onAgree;
    QPointer<UiButton> m_agree;
    QPointer<UiButton> m_disagree;
    QPointer<QLabel> m_paragraph;
};

// "分享到微信": a friend or the timeline; the sheet stays open after a share.
class ShareDialog : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString icon;
        QString name;
        int type; // WeChatScene
    };

    explicit ShareDialog(QString imageUrl, QWidget* parent = nullptr);
    static ShareDialog* show(const QString& imageUrl);
    const QList<Item>& items() const { return m_items; }
    void share(int index);
    QWidget* itemWidget(int index) const { return m_itemWidgets.value(index); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_imageUrl;
    QList<Item> m_items;
    QList<QWidget*> m_itemWidgets;
};

// The official group's QR code from the service's settings, in a gradient frame.
class OfficialGroupDialog : public QWidget {
    Q_OBJECT
public:
    explicit OfficialGroupDialog(QWidget* parent = nullptr);
    // A popover below and to the right of the button, W(8) lower.
    static OfficialGroupDialog* show(QWidget* anchorButton);
    UiLoadImage* qrImage() const { return m_qr; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPointer<UiLoadImage> m_qr;
};
