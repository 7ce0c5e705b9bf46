#pragma once
// The crop page's controller: reads the picture file, holds the crop area and, on "完成", cuts
// the picture and hands the bytes to whoever opened the page.
#include "common/base/logic.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

struct CropImageState {
    bool viewReady = false;                 // the crop view exists (the picture was read)
    std::optional<QByteArray> imageBytes;   // absent until the file has been read
    std::optional<QByteArray> croppedBytes; // absent until a crop is done
    double ratio = 1;
    bool finishPressed = false;
    QImage image;    // the decoded picture, upright
    QRectF cropArea; // in picture pixels
};

class CropImageLogic : public Logic {
    Q_OBJECT
public:
    static inline const QString kBodyId = QStringLiteral("body");

    CropImageLogic(QString file, std::optional<double> radio, QObject* parent = nullptr);

    CropImageState state;
    // Called once with the cropped bytes; the page closes with them.
    std::function<void(const QByteArray&)> onFinished;

    void onInit() override;
    bool circle() const { return state.ratio == 0; }
    // "完成": nothing happens before the picture has been read.
    void finish();
    void setCropArea(const QRectF& area);

Q_SIGNALS:
    void cropped();

private:
    void imageRead(std::optional<QByteArray> bytes);

    QString m_file;
    std::optional<double> m_radio;
    bool m_cropping = false;
};
