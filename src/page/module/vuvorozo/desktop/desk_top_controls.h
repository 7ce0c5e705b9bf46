#pragma once
// The painted buttons of the editor pages: rail entries (icon above the name), app-bar icons
// that dim, and the theme button with a trailing icon.
#include <QAbstractButton>
#include <QColor>
#include <QString>

class DeskTopButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind {
        rail,  // icon above the name, highlighted when current
        icon,  // an icon alone, dimmed when there is nothing to do
        theme, // theme fill, white text, trailing icon
        link,  // a badge, a text and a trailing icon
    };
    DeskTopButton(Kind kind, QString icon, QString text, QWidget* parent = nullptr);

    void setCurrent(bool on);
    bool isCurrent() const { return m_current; }
    void setDimmed(bool on);
    bool isDimmed() const { return m_dimmed; }
    void setDanger(bool on);
    bool isDanger() const { return m_danger; }
    void setBadge(QString badge) { m_badge = std::move(badge); }
    QString iconPath() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage iconImage(int side, const QColor& tint) const;

    Kind m_kind;
    QString m_icon;
    QString m_badge;
    bool m_current = false;
    bool m_dimmed = false;
    bool m_danger = false;
};
