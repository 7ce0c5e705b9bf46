#pragma once
// The view of a list that shows no items: loading spinner, empty, failure (with a retry button)
// or no permission. The column is drawn scaled down in a small space; the layout keeps its size.
#include "widget/refresh/empty_page_content.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QVariantAnimation;

class UiEmptyComponent : public QWidget {
    Q_OBJECT
public:
    explicit UiEmptyComponent(EmptyPageType type, std::function<void()> retryLoadData = {},
                              QWidget* parent = nullptr);

    const QString& picture() const { return m_content.picture; }
    const QString& text() const { return m_content.text; }
    EmptyPageType type() const { return m_type; }
    double scale() const { return EmptyPageContent::scaleFor(QSizeF(size())); }
    // The retry button in widget coordinates (empty unless the type is fail).
    QRectF buttonRect() const;
    void pressRetry();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct Column {
        QRectF box; // unscaled, in widget coordinates
        QRectF picture;
        QRectF text;
        QRectF button;
    };
    Column column() const;
    QTransform scaling(const Column& c) const;

    EmptyPageType m_type;
    EmptyPageContent m_content;
    std::function<void()> m_retry;
    QImage m_image;
    QVariantAnimation* m_spin = nullptr;
    double m_angle = 0;
    bool m_pressed = false;
};

// The line after the last item: a spinner while the next page loads, a retry line after a failed page.
class UiLoadFooter : public QWidget {
    Q_OBJECT
public:
    enum class Mode { hidden, loading, failed };
    explicit UiLoadFooter(std::function<void()> onRetry, QWidget* parent = nullptr);
    void setMode(Mode m);
    Mode mode() const { return m_mode; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Mode m_mode = Mode::hidden;
    std::function<void()> m_onRetry;
    QVariantAnimation* m_spin;
    double m_angle = 0;
};
