#pragma once
// A button drawn from a button style: fill, border, the state overlay and, for the text and
// outlined kinds, an ink disc that spreads from the press point.
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"

#include <QAbstractButton>
#include <QPointer>
#include <QVariantAnimation>
#include <optional>

class UiButton : public QAbstractButton {
    Q_OBJECT
public:
    UiButton(const QString& text, const ButtonStyle& style, std::optional<TextStyle> textStyle = std::nullopt,
             QWidget* parent = nullptr);

    void setButtonStyle(const ButtonStyle& s) {
        m_style = s;
        update();
    }
    const ButtonStyle& buttonStyle() const { return m_style; }
    void setTextStyle(std::optional<TextStyle> t) {
        m_textStyle = std::move(t);
        if (m_textStyle)
            setFont(m_textStyle->toFont(font()));
        update();
    }
    const std::optional<TextStyle>& textStyle() const { return m_textStyle; }
    ButtonStyle::State visualState() const;
    // Whether an ink disc is spreading right now.
    bool hasSplash() const { return m_splashAnim && m_splashAnim->state() == QAbstractAnimation::Running; }
    void setTextAlignment(Qt::Alignment a) {
        m_textAlignment = a;
        update();
    }
    void setIcon(const QPixmap& icon) {
        m_icon = icon;
        update();
    }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    ButtonStyle m_style;
    std::optional<TextStyle> m_textStyle;
    QPixmap m_icon;
    Qt::Alignment m_textAlignment = Qt::AlignCenter;
    bool m_hovered = false;
    QPointF m_splashCenter;
    double m_splashRadius = 0;
    QPointer<QVariantAnimation> m_splashAnim;
};
