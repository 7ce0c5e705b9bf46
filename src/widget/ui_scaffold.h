/*
 * The constructor reads Args once to build the frame, so there is no way to swap a part later. The
 * two widget getters return null when that part was not built or has since been deleted.
 */
#pragma once
// The phone-layout page frame: background, app bar with a debounced back button, body, optional
// bottom bar and the bottom inset filler.
#include "res/ui_text_styles.h"
#include "widget/system_bar_style.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class UiScaffold : public QWidget {
    Q_OBJECT
public:
    struct Args {
        // When set, no bar is built: title, titleStyle, actions, showBack and backIconColor have
        // no effect and backButton() is null. appBarColor still counts for systemBarStyle().
        QWidget* appBar = nullptr;
        QWidget* body = nullptr;
        QWidget* bottomBar = nullptr;
        QColor backgroundColor = Qt::white;
        std::optional<bool> resizeForKeyboard;
        QWidget* bottomSheet = nullptr;
        QString title;
        std::optional<TextStyle> titleStyle;
        QList<QWidget*> actions;
        bool showAppBar = true;
        bool showBack = true;
        std::optional<QColor> appBarColor;
        std::optional<QColor> navigationBarColor;
        std::optional<QColor> backIconColor;
        bool safeAreaBottom = true;
        // Runs from the destructor, in place of dismissing the loading overlay.
        std::function<void()> onDispose;
    };

    explicit UiScaffold(Args args, QWidget* parent = nullptr);
    ~UiScaffold() override;

    SystemBarStyle systemBarStyle() const;
    QWidget* appBarWidget() const { return m_appBar; }
    QAbstractButton* backButton() const { return m_back; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Args m_args;
    QPointer<QWidget> m_appBar;
    QPointer<QAbstractButton> m_back;
};
