#pragma once
// The phone-layout official group page ("官方交流群"): the group's QR code and its saving.
#include "common/base/page.h"

#include <QPointer>

class OfficialGroupLogic;
class QAbstractButton;
class UiLoadImage;

class OfficialGroupPage : public Page {
    Q_OBJECT
public:
    explicit OfficialGroupPage(QWidget* parent = nullptr);
    OfficialGroupLogic* groupLogic() const;
    UiLoadImage* qrImage() const;
    QAbstractButton* saveButton() const;

protected:
    void build() override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void placeArtwork();

    QPointer<OfficialGroupLogic> m_logic;
};

struct OfficialGroupBinding {
    static void dependencies();
};
