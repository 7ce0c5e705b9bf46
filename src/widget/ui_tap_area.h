#pragma once
// Painted widgets that act on a click; subclasses paint them.
#include <QWidget>
#include <functional>

// Runs onTap on a left click released inside it; the whole area reacts, its transparent parts too.
class UiTapArea : public QWidget {
public:
    explicit UiTapArea(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> m_onTap;
};

// A title, plain or selected, that runs onTap when a click is released inside it (a tab, a tag).
class UiTapText : public QWidget {
public:
    UiTapText(QString text, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

    QString m_text;
    bool m_selected;

private:
    std::function<void()> m_onTap;
};
