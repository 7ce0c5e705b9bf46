#pragma once
// "素材详情" of the phone layout: the back arrow, the title with its pencil (a tap asks for the new
// title), the preview (an image as wide as the screen, the video with its controls, a font's cover
// at two thirds of the screen), the facts of images and videos, and the share and move bar.
#include "common/base/page.h"

#include <QPointer>

class QAbstractButton;
class SpaceAssetsDetailLogic;

class SpaceAssetsDetailPage : public Page {
    Q_OBJECT
public:
    explicit SpaceAssetsDetailPage(QWidget* parent = nullptr);

    SpaceAssetsDetailLogic* detailLogic() const;
    // "back", "title", "分享" or "移动到".
    QAbstractButton* control(const QString& name) const;

protected:
    void build() override;

private:
    QWidget* buildAppBar();
    QWidget* buildPreview();
    QWidget* buildBottomBar();

    QPointer<SpaceAssetsDetailLogic> m_logic;
};
