#pragma once
// The state of the canvas editor: the document being edited, its live element list, the
// selection, the undo history, the editing modes, the marquee and the menus. Element views and the
// selection frame read it directly; panels change it through DynamicBoxLogic.
#include "common/base/rx.h"
#include "model/catalogue/filter_entity.h"
#include "model/vuvorozo/card_template_entity.h"
#include "model/vuvorozo/enum/template_type.h"
#include "model/vuvorozo/menu_entity.h"
#include "model/vuvorozo/space_detail_entity.h"
#include "model/vuvorozo/template_detail_entity.h"
#include "widget/dynamic_box/render/render_context.h"
#include "widget/dynamic_box/video/video_editor_controller.h"

#include <QPointF>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

struct VideoControllerEntry {
    qint64 id = 0; // the video element's id
    std::shared_ptr<VideoEditorController> controller;
};

class DynamicBoxState {
public:
    DynamicBoxState();
    virtual ~DynamicBoxState() = default;
    DynamicBoxState(const DynamicBoxState&) = delete;
    DynamicBoxState& operator=(const DynamicBoxState&) = delete;

    // 0 template authoring, 1 card editor on a saved work or a template, 2 bare document.
    int pageType = 0;
    TemplateType templateType = TemplateType::card;
    // Refresh ids the controller announces through update(ids), so each view refills only what
    // changed: selectionKey the selection, its frame and the menus; documentKey the element list
    // and the card's own fields; historyKey the undo and redo buttons; elementKey(id) one
    // element's content. An undo step announces historyKey and the keys of the elements it
    // changed, nothing else.
    const QString selectionKey;
    const QString documentKey;
    const QString historyKey;
    QString elementKey(qint64 id) const { return m_elementKeyPrefix + QString::number(id); }
    // The element id of an elementKey, nullopt for any other key.
    std::optional<qint64> elementOfKey(const QString& key) const;
    // Keys of views the page and panels reach (canvas snapshot boundary, crop editors, canvas
    // area); unique per state.
    const QString canvasKey;
    const QString cropEditorKey;
    const QString videoCropEditorKey;
    const QString canvasAreaKey;
    double lastZoom = 1.0;
    QTransform transformationController; // pan and zoom of the canvas view

    // Undo history: stepList[stepIndex] matches the document on screen; later steps are redo steps.
    // historyKey is announced whenever the list changes.
    std::vector<CardTemplateEntity> stepList;
    Rx<int> stepIndex{0};

    Rx<bool> isImageCrop{false};
    Rx<MenuEntity> currentMenu{MenuEntity(BottomMenu::canvas)};
    bool isCapturing = false;

    CardTemplateEntity templateInfo;
    std::optional<qint64> lastTapTime; // epoch ms of the last accepted element tap
    int selectIndex = -1;
    // Element-view refresh id (an element id, 0 = every element) and selection-frame refresh id;
    // set them through refreshWidgetRefreshId / refreshBoxRefreshId, which notify even unchanged.
    Rx<qint64> widgetRefreshId{0};
    Rx<qint64> boxRefreshId{0};
    // While widgetRefreshId notifies: the edit is one step of a slider drag (Edit::live).
    bool liveRefresh = false;

    // The live element list, drawing order (index 0 at the bottom). It is the document's own list,
    // so the document always holds the live elements in the live order. Write an element through
    // DynamicBoxLogic::editElement / editSelected, never through a handle's edit() directly.
    std::vector<WidgetRef>& widgetList() { return templateInfo.widgets; }
    const std::vector<WidgetRef>& widgetList() const { return templateInfo.widgets; }

    std::vector<VideoControllerEntry> videoControllers;
    // Decoded pictures of local files, shared with the element painters (RenderContext::images).
    std::shared_ptr<RenderImageCache> imageCache = std::make_shared<RenderImageCache>();

    // The box the selection frame is bound to: a copy of the selected element under a new id, or
    // the group box of a marquee selection.
    std::optional<Widgets> selectBox;
    double documentScale = 1.0; // document units per view unit at zoom 1
    double zoom = 1.0;
    Rx<int> imageRotation{0}; // the selected picture's rotation, whole degrees
    Rx<bool> isBatchEdit{false};
    Rx<bool> isVideoCrop{false};
    std::optional<TextWidget> textAreaTemplate; // style of text areas drawn in text-area mode

    // Ids of the members of the marquee group, in list order, and for each its corner points as
    // they were when the group was formed, moved along with every group move.
    std::vector<qint64> groupList;
    std::vector<std::vector<std::vector<double>>> groupCornerPoints;

    std::vector<MenuEntity> editMenu;
    std::vector<MenuEntity> groupEditMenu;
    std::vector<MenuEntity> textEditMenu;
    std::vector<MenuEntity> imageEditMenu;
    std::vector<MenuEntity> videoEditMenu;

    std::optional<SpaceDetailEntity> spaceDetail;
    std::optional<TemplateDetailEntity> templateDetail;
    Rx<bool> isShowLeftOrder{false};

    // Marquee: canvasOrigin is the canvas area's position of the global origin when the marquee
    // started; selectStart/End in document units; the positions are global pointer positions.
    QPointF canvasOrigin;
    QPointF selectStart;
    QPointF selectEnd;
    Rx<QPointF> selectStartPosition;
    Rx<QPointF> selectEndPosition;

    QString templateName; // the name typed in the authoring page
    QString templateDescription;
    std::vector<FilterEntity> filterList; // 颜色, 版式, 风格, 标签

    void refreshWidgetRefreshId(qint64 id);
    void refreshBoxRefreshId(qint64 id);

    // Index in widgetList of the element with that id, -1 when none.
    int indexOfId(qint64 id) const;
    // The selected element's index when it is valid, else -1.
    int validSelectIndex() const;
    bool isTextAreaMode() const { return currentMenu.value().menuType == BottomMenu::textArea; }

private:
    const QString m_elementKeyPrefix;
};
