#pragma once
// The phone collage page on "/collagePage": the black app bar with the tutorial link and "保存",
// the canvas fitted into the free height, the rotation panel over its bottom while a picture is
// turned, and the bottom bar with the home, picture or background menu.
#include "common/base/page.h"

#include <QPointer>

class CollageCanvas;
class CollageCropDialog;
class CollageLogic;
class QAbstractButton;

class CollagePage : public Page {
    Q_OBJECT
public:
    static constexpr int kAppBarHeight = 56;
    static constexpr double kBottomBarHeight = 66;

    explicit CollagePage(QWidget* parent = nullptr);

    CollageLogic* collageLogic() const;
    CollageCanvas* canvas() const;
    // Null while the panel is hidden.
    CollageCropDialog* cropDialog() const;
    QWidget* bottomBar() const;
    // The bottom bar's entries in order (the back button first in the picture and background
    // menus); each one's object name is its title, the back button's "back".
    QList<QAbstractButton*> menuButtons() const;
    QAbstractButton* tutorialButton() const;
    QAbstractButton* saveButton() const;
    QAbstractButton* backButton() const;

protected:
    void build() override;
    void onUpdated(const QStringList& ids) override;

private:
    QWidget* buildAppBar();
    void buildBottomBar(QWidget* host);
    void buildCropPanel(QWidget* host);

    QPointer<CollageLogic> m_logic;
    int m_bottomInset = 0; // read once: the desktop window has none
    QPointer<CollageCanvas> m_canvas;
    QPointer<QWidget> m_bottomBar;
    QPointer<QWidget> m_cropHost;
    QPointer<CollageCropDialog> m_crop;
    QPointer<QAbstractButton> m_tutorial;
    QPointer<QAbstractButton> m_save;
    QPointer<QAbstractButton> m_back;
};
