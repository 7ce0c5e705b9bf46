#pragma once
// The page on which a picture is cut to a fixed ratio before it is uploaded (avatar, profile
// background). It covers the window; "完成" closes it with the cut bytes, the back button without.
#include "common/base/page.h"
#include "widget/crop/crop_image_logic.h"

#include <QPointer>
#include <functional>
#include <optional>

class QAbstractButton;

class CropImageView : public QWidget {
    Q_OBJECT
public:
    explicit CropImageView(CropImageLogic* logic, QWidget* parent = nullptr);
    // Where the picture is drawn (contain-fitted) and where the crop area lies, in widget coordinates.
    QRectF pictureRect() const;
    QRectF areaRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double scale() const;
    int cornerAt(const QPointF& p) const;

    QPointer<CropImageLogic> m_logic;
    enum class Drag { none, move, corner } m_drag = Drag::none;
    int m_corner = -1;
    QPointF m_last;
};

class CropImagePage : public Page {
    Q_OBJECT
public:
    using Result = std::function<void(std::optional<QByteArray>)>;

    CropImagePage(QString file, std::optional<double> radio, QWidget* parent = nullptr);
    ~CropImagePage() override;

    // Opens the page over the window; onResult runs once: the bytes after "完成", nothing after back.
    static CropImagePage* open(const QString& file, std::optional<double> radio, Result onResult);

    CropImageLogic* logic() const { return m_logic; }
    QAbstractButton* finishButton() const { return m_finish; }
    CropImageView* cropView() const { return m_view; }

protected:
    void build() override;
    void onUpdated(const QStringList& ids) override;

private:
    QString m_tag;
    QPointer<CropImageLogic> m_logic;
    QPointer<QAbstractButton> m_finish;
    QPointer<CropImageView> m_view;
    QPointer<QWidget> m_body;
};
