#pragma once
// The phone collage's ratio sheet: a chip per preset ratio, the current one framed; a tap marks a
// chip and reports its ratio (also when it was marked already). "收起" closes the sheet.
#include "model/collage/scale_entity.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;

struct CollageScaleDialogState {
    int bottomInset = 0;
    std::vector<ScaleEntity> scaleList;
    std::optional<QString> selectedTitle;
};

class CollageScaleDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kMark = QColor(0x19, 0x65, 0xE5);

    CollageScaleDialog(std::function<void(const ScaleEntity&)> onRatio, std::optional<ScaleEntity> current,
                       QWidget* parent = nullptr);
    static CollageScaleDialog* show(std::function<void(const ScaleEntity&)> onRatio,
                                    std::optional<ScaleEntity> current);

    const CollageScaleDialogState& state() const { return m_state; }
    // The chips in list order; each one's object name is its ratio's title.
    std::vector<QAbstractButton*> chips() const;
    // The chips drawn with the frame.
    QStringList markedTitles() const;
    QAbstractButton* closeButton() const;
    void close();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void choose(std::size_t index);

    CollageScaleDialogState m_state;
    std::function<void(const ScaleEntity&)> m_onRatio;
    std::vector<QPointer<QAbstractButton>> m_chips;
    QPointer<QAbstractButton> m_close;
    int m_overlayId = 0;
};
