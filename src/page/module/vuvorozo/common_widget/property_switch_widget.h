#pragma once
// A labelled on/off row: grey title and dark label as one phrase ("是否允许" + "快捷编辑"), a pill
// at the right end. It keeps no state: a tap asks the caller, who flips its field and rebuilds.
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class PropertySwitchWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 150;

    explicit PropertySwitchWidget(QWidget* parent = nullptr);
    // A changed value animates the knob and the colour.
    void setValues(const QString& title, const QString& label, bool value, std::function<void()> onTap);

    bool value() const { return m_value; }
    QString text() const { return m_title + m_label; }
    QRectF pillRect() const;
    void tap();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString m_title;
    QString m_label;
    bool m_value = false;
    bool m_hasValue = false;
    double m_pos = 0;
    std::function<void()> m_onTap;
    QVariantAnimation m_anim;
};

PropertySwitchWidget* buildPropertySwitchWidget(const QString& title, const QString& label, bool value,
                                                std::function<void()> onTap, QWidget* parent = nullptr);
