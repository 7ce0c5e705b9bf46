#pragma once
// The phone collage's layout sheet ("布局"): the ratio button and a row of the layouts for the
// picture count; a tap marks a layout and reports its index.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;

struct CollageTemplateDialogState {
    int count = 2;       // pictures
    int layoutCount = 0; // layouts for that count
    int selected = 0;
    int bottomInset = 0;
};

class CollageTemplateDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kMark = QColor(0x19, 0x65, 0xE5);
    static inline const QString kDefaultRatio = QStringLiteral("4:3");

    CollageTemplateDialog(int count, int index, std::function<void(int)> onLayout,
                          std::function<void()> onRatio, std::optional<QString> ratioTitle,
                          QWidget* parent = nullptr);
    // Opened as a bottom sheet; the function closes it.
    static std::function<void()> show(int count, int index, std::function<void(int)> onLayout,
                                      std::function<void()> onRatio, std::optional<QString> ratioTitle);

    const CollageTemplateDialogState& state() const { return m_state; }
    QAbstractButton* ratioButton() const;
    QString ratioText() const;
    // The thumbnails in order; each one's object name is its picture's path.
    std::vector<QAbstractButton*> thumbnails() const;
    void close();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void choose(int index);

    CollageTemplateDialogState m_state;
    std::function<void(int)> m_onLayout;
    std::function<void()> m_onRatio;
    QPointer<QAbstractButton> m_ratio;
    QPointer<QLabel> m_ratioLabel;
    std::vector<QPointer<QAbstractButton>> m_thumbs;
    int m_overlayId = 0;
};
