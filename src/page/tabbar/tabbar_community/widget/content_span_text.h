#pragma once
// Draws a community text through ContentSpanBuilder: names highlighted (tappable when they carry
// an item), the anonymous tag as an icon, emoji as pictures. User text is inserted as plain text,
// never interpreted as rich text. Optionally clamped to a number of lines.
#include "page/tabbar/tabbar_community/widget/content_span_builder.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QTextDocument;

class ContentSpanText : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kHighlight = QColor(0x57, 0x6B, 0x95);

    ContentSpanText(const QString& text, const ContentSpanBuilder& builder, QFont font, QColor color,
                    ContentSpanTapCallback onTap = {}, QWidget* parent = nullptr);

    // 0 shows every line.
    void setMaxLines(int lines);
    // A tap that hits no name piece.
    void setOnPlainTap(std::function<void()> onTap) { m_onPlainTap = std::move(onTap); }
    const QVector<ContentSpan>& spans() const { return m_spans; }
    // The text as drawn (names without markers, emoji as their codes).
    QString plainText() const;
    // Reports the tap of a piece as a click on it would.
    void tapSpan(int index);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void rebuild();
    void layOut(int width) const;
    int spanAt(const QPoint& pos) const;

    QVector<ContentSpan> m_spans;
    QFont m_font;
    QColor m_color;
    ContentSpanTapCallback m_onTap;
    std::function<void()> m_onPlainTap;
    int m_maxLines = 0;
    QTextDocument* m_doc;
};
