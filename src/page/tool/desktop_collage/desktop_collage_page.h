#pragma once
// The desktop collage page on "/desktopCollagePage": the top bar with "保存为图片", the left tabs
// "模版" and "边框", the drawer sliding over the canvas with the layout list or the border
// settings, the canvas, and the right tool bar showing the background, the selected cell's
// picture or its crop panel.
#include "common/base/page.h"

#include <QPointer>

class CollageCanvas;
class DesktopCollageCropWidget;
class DesktopCollageLogic;
class DesktopCollageSettingWidget;
class DesktopCollageTemplateList;
class ProgressInputWidget;
class QAbstractButton;
class QPropertyAnimation;
class QScrollArea;

class DesktopCollagePage : public Page {
    Q_OBJECT
public:
    static constexpr double kTopBarHeight = 50;
    static constexpr double kLeftBarWidth = 66;
    static constexpr double kDrawerWidth = 230;
    static constexpr double kHandleOverhang = 14; // of the 27 wide handle, outside the panel
    static constexpr double kRightBarWidth = 240;
    static constexpr double kCanvasMargin = 14;
    static constexpr int kDrawerSlideMs = 200;

    enum class RightPanel { none, background, picture, crop };

    explicit DesktopCollagePage(QWidget* parent = nullptr);

    DesktopCollageLogic* collageLogic() const;

    // What the page shows, for tests and diagnostics.
    CollageCanvas* canvas() const;
    QWidget* paintingArea() const { return m_area; }
    QWidget* drawer() const { return m_drawer; }
    // Left offset the drawer rests at (or slides to): 0 open, -W(230) closed.
    int drawerTargetX() const { return m_drawerTarget; }
    QAbstractButton* drawerHandle() const { return m_handle; }
    bool drawerArrowMirrored() const;
    DesktopCollageTemplateList* templateList() const;
    DesktopCollageSettingWidget* settingWidget() const;
    DesktopCollageCropWidget* cropWidget() const;
    RightPanel rightPanel() const { return m_rightKind; }
    QWidget* rightPanelWidget() const { return m_rightPanel; }
    QAbstractButton* tabButton(int index) const;
    QAbstractButton* saveButton() const { return m_save; }
    QAbstractButton* backButton() const { return m_back; }
    // The background panel's swatch and the picture panel's opacity row (null when not shown).
    QAbstractButton* swatch() const { return m_swatch; }
    ProgressInputWidget* opacityRow() const;
    // The swatch's colour and the preview boxes' pictures (empty: white).
    QColor swatchColor() const;
    QString previewPath() const;

protected:
    void build() override;
    void onUpdated(const QStringList& ids) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildLeftBar(QWidget* parent);
    QWidget* buildDrawer(QWidget* parent);
    QWidget* buildBackgroundPanel();
    QWidget* buildPicturePanel();
    QWidget* buildCropPanel();
    void layoutBody();
    void applyState(bool animate);
    void applyDrawer(bool animate);
    void applyDrawerContent();
    void applyRightBar();
    void syncRightPanel();

    QPointer<DesktopCollageLogic> m_logic;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_area;
    QPointer<CollageCanvas> m_canvas;
    QPointer<QWidget> m_leftBar;
    QPointer<QAbstractButton> m_tabs[2];
    QPointer<QWidget> m_drawer;
    QPointer<QWidget> m_drawerPanel;
    QPointer<QAbstractButton> m_handle;
    QPointer<QPropertyAnimation> m_slide;
    int m_drawerTarget = 0;
    bool m_drawerPlaced = false;
    int m_contentTab = -2; // the tab the drawer's content was made for
    QPointer<QWidget> m_drawerContent;
    QPointer<DesktopCollageTemplateList> m_templateList;
    QPointer<DesktopCollageSettingWidget> m_settingWidget;
    QPointer<QScrollArea> m_rightBar;
    RightPanel m_rightKind = RightPanel::none;
    std::optional<int> m_rightCell;
    QPointer<QWidget> m_rightPanel;
    QPointer<DesktopCollageCropWidget> m_cropWidget;
    QPointer<QAbstractButton> m_swatch;
    QPointer<QWidget> m_preview;
    QPointer<QWidget> m_opacitySection;
    QPointer<ProgressInputWidget> m_opacityRow;
    QPointer<QAbstractButton> m_save;
    QPointer<QAbstractButton> m_back;
};
