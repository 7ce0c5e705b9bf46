#pragma once
#include "common/base/page.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_logic.h"

#include <QAbstractButton>

class QLineEdit;

// One entry of the left menu: its icon and name, marked when it is the current one.
class HomeMenuButton : public QAbstractButton {
    Q_OBJECT
public:
    HomeMenuButton(const TagEntity& entry, bool selected, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    const TagEntity& entry() const { return m_entry; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    TagEntity m_entry;
    bool m_selected;
    bool m_hovered = false;
};

// The desktop main window (route "/tabBarPage"): top bar, grouped menu and one body.
class HomeDesktopPage : public Page {
    Q_OBJECT
public:
    explicit HomeDesktopPage(QWidget* parent = nullptr);

    HomeDesktopLogic* homeLogic() const { return m_logic; }
    QLineEdit* searchField() const;
    // The widget of the current body (null for the empty box).
    QWidget* currentBody() const;
    QList<HomeMenuButton*> menuButtons() const;

protected:
    void build() override;

private:
    void buildAppBar(QWidget* host);
    void buildSearchTrail(QWidget* host);
    void buildAccount(QWidget* host);
    void buildLeftOrder(QWidget* host);
    void buildContent(QWidget* host);

    HomeDesktopLogic* m_logic = nullptr;
    QPointer<QWidget> m_content;
};
