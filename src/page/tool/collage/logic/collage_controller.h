#pragma once
// The controller both collage pages are built on. It holds the cells and flex groups of the
// applied layout and its page's view model; the operations both pages share are grouped as the
// pages name them:
//   CollageControllerFindUtils          findLayoutEntityAtId, findFlexEntityAtId, getPrimaryKey,
//                                       getSelectedWidgetRotation, getSelectedWidgetOpacityAtId,
//                                       findSelect*Widget, findItemWidgetsAtParentId
//   CollageControllerMoveUtils          onItemSizeChanged, onParentFlexWidgetSizeChanged (size
//                                       reports: stored, never announced), border dragging
//   CollageLogicActions                 selection, picture replacement, opacity, rotation, zoom
//   CollageLogicGestureDetectorActions  canvas gestures, forwarded to the selected cell only
// A cell's view is reached through its record's key; calls to a view that is not mounted are
// skipped. Views find the controller under this base type, so one set serves both pages.
#include "common/base/logic.h"
#include "model/asset/assets_entity.h"
#include "model/collage/collage_enums.h"
#include "page/tool/collage/logic/collage_actions.h"
#include "page/tool/collage/logic/collage_box_model.h"
#include "page/tool/collage/logic/collage_export.h"
#include "page/tool/collage/logic/collage_view_model.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QSizeF>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CollageController : public Logic {
    Q_OBJECT
public:
    static constexpr double kDefaultTemplateWidth = 750;
    static constexpr double kDefaultTemplateHeight = 1000;
    // The shortest a cell or group may be dragged to, for a template 750 wide.
    static constexpr double kMinDragLength = 100;

    ~CollageController() override;

    // The cells of the applied layout by id, and its flex groups by id.
    std::map<int, CollageItemLayoutEntity> cells;
    std::map<int, CollageFlexEntity> groups;

    CollageViewModel& viewModel() { return *m_viewModel; }
    const CollageViewModel& viewModel() const { return *m_viewModel; }
    const CollageActions& deps() const { return m_deps; }

    // The template's size: the ratio's, else 750 x 1000. Collage lengths scale by width / 750.
    QSizeF templateSize() const;
    double templateWidth() const { return templateSize().width(); }

    // --- CollageControllerFindUtils ---
    CollageItemLayoutEntity* findLayoutEntityAtId(std::optional<int> id);
    CollageFlexEntity* findFlexEntityAtId(std::optional<int> id);
    CollageBoxKey getPrimaryKey() const { return m_viewModel->selectedKey; }
    int getSelectedWidgetRotation();
    double getSelectedWidgetOpacityAtId(std::optional<int> id);
    CollageItemLayoutEntity* findSelectWidget();
    CollageFlexEntity* findSelectParentWidget();
    CollageItemLayoutEntity* findSelectLeftWidget();
    CollageItemLayoutEntity* findSelectRightWidget();
    CollageFlexEntity* findSelectLeftParentWidget();
    CollageFlexEntity* findSelectRightParentWidget();
    std::vector<CollageItemLayoutEntity*> findItemWidgetsAtParentId(int parentId);

    // --- CollageControllerMoveUtils ---
    void onItemSizeChanged(int id, const QSizeF& size);
    void onParentFlexWidgetSizeChanged(std::optional<int> id, const QSizeF& size);
    // templateWidth / 750 x 100
    double minDragLength() const;
    void onMoveStart(CollageDirection direction, double position);
    void onMoveUpdate(CollageDirection direction, double delta);
    void onMoveEnd();

    // --- CollageLogicActions ---
    void didSelectedItemAtId(int id);
    void clearFocus();
    // Opens the picture dialog and gives the picture to the cell selected when it returns, with
    // full opacity and no rotation.
    QCoro::Task<void> replaceImage();
    // The selected cell takes the asset's local copy; opacity and rotation stay.
    void replaceImageAtFilePath(const AssetsEntity& asset);
    void changeWidgetTransparency(double value);
    void willSetRotation();
    void setRotation(int degrees);
    void onRotationChangeEnd(std::optional<int> degrees);
    void setScale(double delta);
    // The desktop drawer (also closed from the phone, where it does nothing visible).
    void closeDrawer();

    // True from the storage check of a save until its outcome is shown.
    bool isExporting() const { return m_exporting; }

    // --- CollageLogicGestureDetectorActions ---
    void onScaleStart();
    void onScaleUpdate(const CollageScaleDetails& details);
    void onScaleEnd();

protected:
    CollageController(std::unique_ptr<CollageViewModel> viewModel, CollageActions deps);

    // A new key (cell picture state) for a fresh cell record.
    CollageBoxKey newKey() const;
    // Stores the layout's groups (sizes cleared) and a fresh record for each of its cells, the
    // i-th picture (when given) in cell i; returns the layout as the document keeps it.
    CollageLayoutEntity applyLayout(CollageLayoutEntity layout, const std::vector<FilesEntity>* pictures);
    // Clears every recorded group and cell size, so the next layout pass shares by flex again.
    void clearRecordedSizes();
    // Gives the document scale (its padding and margin back to their defaults) and lays the cells
    // out again.
    void applyScale(const ScaleEntity& scale);
    // The selected cell's mounted picture state, or null.
    CollageBoxModel* selectedView();
    static CollageImageEntity imageOf(const FilesEntity& file);
    // Saves the collage as a PNG file behind the progress dialog (the selection already cleared):
    // storage check, the dialog under a new tag, its controller looked up after a moment, the
    // canvas rendered at the window's pixel ratio, the save dialog, then the outcome shown in the
    // dialog (no picture or no file: its failed state). Ignored while a save runs.
    QCoro::Task<void> runExport(CollageExportActions d, CollageExportTexts texts);

private:
    // The four trades of a border drag: the selected record and its neighbour across the border.
    void moveLeft(double delta);
    void moveRight(double delta);
    void moveTop(double delta);
    void moveBottom(double delta);
    // Selected length + gain, neighbour length - gain, stored only when both keep the minimum.
    void trade(bool before, bool widths, double gain);

    std::unique_ptr<CollageViewModel> m_viewModel;
    CollageActions m_deps;
    bool m_exporting = false;
};

// The collage drawn from the controller's snapshot as PNG bytes; empty when nothing shows.
QByteArray collagePngOfSnapshot(CollageController& controller, const QColor& fallback, double dpr);
