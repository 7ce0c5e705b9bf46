#pragma once
// The desktop page frame: background, an optional app bar with the "返回" back row, and a back
// guard that runs the page-back step for every back request.
#include "res/ui_text_styles.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class UiScaffoldDeskTop : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QWidget* body = nullptr;
        QColor backgroundColor = Qt::white;
        QString title;
        std::optional<TextStyle> titleStyle;
        std::function<void()> onBack; // called as is, without the tap guard
        QList<QWidget*> actions;
        QWidget* backIcon = nullptr;
        bool showAppBar = false;
        bool showBack = true;
        std::optional<QColor> appBarColor;
        std::optional<QColor> backIconColor;
        std::optional<QString> backText;
        std::optional<double> appBarHeight;
    };

    explicit UiScaffoldDeskTop(Args args, QWidget* parent = nullptr);

    QAbstractButton* backButton() const { return m_back; }
    QWidget* appBarWidget() const { return m_appBar; }
    // What the back button does.
    void pressBack();

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Args m_args;
    QPointer<QAbstractButton> m_back;
    QPointer<QWidget> m_appBar;
};
