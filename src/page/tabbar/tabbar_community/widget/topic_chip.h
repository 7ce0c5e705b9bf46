#pragma once
// The topic chips of the post editor, the topic picker and the topic square, and the sideways
// strip that holds the hot lists.
#include "page/tabbar/tabbar_community/model/moment_tags.h"

#include <QScrollArea>

class QLineEdit;
#include <QWidget>
#include <functional>

class TopicChip : public QWidget {
    Q_OBJECT
public:
    enum class Look {
        choice,   // hot chips of the editor and the picker's chips: grey, or tinted when chosen
        selected, // a chosen topic of the editor, with its close mark
        square,   // an item of the topic square
    };
    TopicChip(const MomentTags& topic, Look look, bool chosen, std::function<void()> onTap,
              std::function<void()> onClose = {}, QWidget* parent = nullptr);

    // The name, or "话题名称" for a topic without one.
    static QString displayName(const MomentTags& topic);
    const MomentTags& topic() const { return m_topic; }
    bool chosen() const { return m_chosen; }
    QString text() const { return m_name; }
    // Where the close mark takes taps (selected look only).
    QRect closeRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double iconSide() const;
    double padX() const;

    MomentTags m_topic;
    Look m_look;
    bool m_chosen;
    QString m_name;
    QFont m_font;
    std::function<void()> m_onTap;
    std::function<void()> m_onClose;
};

// A strip of chips folded into at most maxLine lines, scrolled sideways (a plain wheel turn
// scrolls it when it is wider than its place).
class TopicStrip : public QScrollArea {
    Q_OBJECT
public:
    TopicStrip(const QList<QWidget*>& chips, int maxLine, double spacing, QWidget* parent = nullptr);
    int lineCount() const;

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    class CustomWrap* m_wrap;
};

// The heading of a hot list with the hot icon after it.
QWidget* topicHotHeading(const QString& text, double fontSize, double gap, QWidget* parent = nullptr);

// The search field of the picker and the topic square: #F8F8FA, W(10) corners, the search icon at
// its right end, at most 20 characters; with focusBorder a primary border shows while focused. It
// starts with keyword and reports every change of its text to onChanged.
QLineEdit* makeTopicSearchField(bool focusBorder, const QString& keyword,
                                std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);
