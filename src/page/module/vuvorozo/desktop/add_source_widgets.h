#pragma once
// The drawer's picture and video panels: a column of large buttons, each opening a picker whose
// pick becomes a new element on top of the card.
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

// A full-width button of a drawer panel: icon and label on a light ground.
class AddSourceButton : public QAbstractButton {
    Q_OBJECT
public:
    AddSourceButton(QString icon, QString text, QWidget* parent = nullptr);
    QString iconPath() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QString m_icon;
};

class AddImageWidget : public QWidget {
    Q_OBJECT
public:
    explicit AddImageWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent = nullptr);
    // "本地上传", "我的素材", "点九图片", top to bottom.
    QList<AddSourceButton*> buttons() const { return m_buttons; }

    // "本地上传": one picture from disk.
    void addLocal();
    // "我的素材": the cloud picker; every pick is added and the picker stays open.
    void openMyAssets();

private:
    QPointer<VuvoRozoDesktopLogicMixin> m_logic;
    QList<AddSourceButton*> m_buttons;
};

class AddVideoWidget : public QWidget {
    Q_OBJECT
public:
    explicit AddVideoWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent = nullptr);
    QList<AddSourceButton*> buttons() const { return m_buttons; }
    void openMyAssets();

private:
    QPointer<VuvoRozoDesktopLogicMixin> m_logic;
    QList<AddSourceButton*> m_buttons;
};
