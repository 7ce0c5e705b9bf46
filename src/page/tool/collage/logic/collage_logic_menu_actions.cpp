// The phone collage page's menus, save and tutorial.
#include "common/base/task_guard.h"
#include "common/utils/string_util.h"
#include "page/tool/collage/logic/collage_logic.h"
#include "page/tool/tool_help_center/tool_help_center_logic.h"
#include "page/tool/tool_routes.h"

#include <QPointer>
#include <memory>

// Consumes the object it is called on. The sheets and the background picker stay empty when not
// given, so their callers test them first; toNamed gets a function that does nothing, so
// toHelperCenterPage can call it directly.
CollagePageActions CollagePageActions::withDefaults() && {
    CollagePageActions d = std::move(*this);
    // the progress dialog tells the outcome: the save says nothing itself
    d.fillExportDefaults(false);
    if (!d.toNamed)
        d.toNamed = [](const QString&, const QVariant&) {};
    return d;
}

void CollageLogic::onActions(BottomMenu menu) {
    // The callbacks handed to the sheets capture this QPointer instead of the controller, because
    // a sheet can report after the page has gone.
    QPointer<CollageLogic> self(this);
    const CollageState& s = state();
    const auto& doc = s.templateEntity;
    switch (menu) {
    case BottomMenu::template_: {
        clearFocus();
        if (!m_pageDeps.openTemplateSheet)
            return;
        // Stays empty without a document or ratio, and the sheet then gets no ratio title.
        std::optional<QString> title;
        if (doc && doc->scaleEntity)
            title = doc->scaleEntity->title;
        // the "比例" button closes this sheet first; its closer is known once it is open
        auto closer = std::make_shared<std::function<void()>>();
        *closer = m_pageDeps.openTemplateSheet(
            static_cast<int>(s.imageFiles.size()), s.templateIndex,
            [self](int index) {
                if (self)
                    self->onTemplateChanged(index);
            },
            [self, closer] {
                // Still empty if the callback fires while the sheet is being opened; calling an
                // empty std::function would throw.
                if (*closer)
                    (*closer)();
                // Goes back through onActions, so the ratio sheet opens the same way as from its
                // own menu entry.
                if (self)
                    self->onActions(BottomMenu::scale);
            },
            title);
        return;
    }
    case BottomMenu::scale:
        if (m_pageDeps.openScaleSheet)
            m_pageDeps.openScaleSheet(
                [self](const ScaleEntity& ratio) {
                    if (self)
                        self->updateTemplateScale(ratio);
                },
                doc ? doc->scaleEntity : std::nullopt);
        return;
    case BottomMenu::border:
        setBorderLayoutDialog();
        return;
    case BottomMenu::background:
        // Only the menu changes here; the selection is kept, and onMenuBack leads back through
        // clearFocus.
        state().menuIndex = 2;
        update();
        return;
    case BottomMenu::replace:
        // The menu handler is no coroutine and cannot await the picker, so the task runs detached;
        // replaceImage guards itself against the controller's end.
        startDetached(replaceImage(), QStringLiteral("CollageLogic::replaceImage"));
        return;
    case BottomMenu::crop:
        // Shows the crop control, which onRotationChangeEnd and clearFocus hide again;
        // willSetRotation lets the selected view prepare before setRotation sends it angles.
        state().cropHidden.set(false);
        willSetRotation();
        update();
        return;
    case BottomMenu::transparency: {
        // The sheet starts from the selected cell's opacity, so without a selected cell it is not
        // opened.
        if (!m_pageDeps.openTransparencySheet || !findSelectWidget())
            return;
        // Shared by the live changes and the final result, so both take the same guarded path.
        // Each live value is already applied when it arrives; closing without a result therefore
        // leaves the last one in place.
        const auto change = [self](double value) {
            if (self)
                self->changeWidgetTransparency(value);
        };
        m_pageDeps.openTransparencySheet(getSelectedWidgetOpacityAtId(s.selectedId), change,
                                         [change](std::optional<double> value) {
                                             if (value)
                                                 change(*value);
                                         });
        return;
    }
    case BottomMenu::image:
        if (m_pageDeps.openBackgroundPicker)
            m_pageDeps.openBackgroundPicker([self](const AssetsEntity& asset) {
                if (self)
                    self->setBackgroundAsset(asset);
            });
        return;
    case BottomMenu::color:
        setTemplateBackgroundColor();
        return;
    default:
        return;
    }
}

void CollageLogic::setBorderLayoutDialog() {
    clearFocus();
    if (!m_pageDeps.openLayoutSheet)
        return;
    const auto& doc = state().templateEntity;
    QPointer<CollageLogic> self(this);
    // Unset values are passed on as empty optionals, so the sheet can tell them from a set 0.
    m_pageDeps.openLayoutSheet(doc ? doc->padding : std::nullopt, doc ? doc->margin : std::nullopt,
                               doc ? doc->radius : std::nullopt,
                               [self](double padding, double margin, double radius) {
                                   if (self)
                                       self->onLayoutChanged(padding, margin, radius);
                               });
}

void CollageLogic::setBackgroundAsset(const AssetsEntity& asset) {
    auto& doc = state().templateEntity;
    if (!doc)
        return;
    // A missing address and an empty one are treated alike, and both fall back to the local file.
    const QString url = asset.fileUrl.value_or(QString());
    QString picture;
    if (!url.isEmpty())
        // the record keeps the storage path; the canvas loads the picture from its address
        picture = url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"))
                      ? url
                      : StringUtil::oss(url);
    else
        picture = asset.imgLocalFile.value_or(QString());
    // With neither address nor local file the method leaves before the colour is cleared, so the
    // old background survives.
    if (picture.isEmpty())
        return;
    doc->backgroundImage = picture;
    doc->backgroundColor.reset();
    update();
}

QCoro::Task<void> CollageLogic::exportImage() {
    // runExport makes the same check, but testing here first keeps a second press from clearing
    // the selection during a running export.
    if (isExporting())
        co_return;
    clearFocus();
    // The actions are passed by value, so the coroutine works on its own copy of the functions.
    co_await runExport(m_pageDeps, CollageExportTexts{kExporting, kExported, kExportedHint});
}

void CollageLogic::startExport() {
    startDetached(exportImage(), QStringLiteral("CollageLogic::exportImage"));
}

void CollageLogic::toHelperCenterPage() {
    using namespace HelperRuns;
    // Each item pairs a picture address with text runs, accent for the stressed words and dark for
    // the rest; the order of the items is the order of the steps.
    HelperEntity tutorial;
    tutorial.title = QStringLiteral("如何拼图");
    tutorial.items = {
        {StringUtil::ossApp(QStringLiteral("/images/helper_center/collage_0.png")),
         {accent(QStringLiteral("上传")), dark(QStringLiteral(" 选择 ")), accent(QStringLiteral("对应数量")),
          dark(QStringLiteral(" 的图片"))}},
        {StringUtil::ossApp(QStringLiteral("/images/helper_center/collage_1.png")),
         {dark(QStringLiteral("选择拼接图片模版"))}},
        {StringUtil::ossApp(QStringLiteral("/images/helper_center/collage_2.png")),
         {dark(QStringLiteral("设置")), accent(QStringLiteral(" 边框 ")), dark(QStringLiteral("大小"))}},
        {StringUtil::ossApp(QStringLiteral("/images/helper_center/collage_3.png")),
         {dark(QStringLiteral("最后选择")), accent(QStringLiteral(" 保存 ")), dark(QStringLiteral("即可"))}},
    };
    // The entity travels inside a QVariant, so the receiver has to read it back as HelperEntity.
    m_pageDeps.toNamed(ToolRoutes::helperCenter.path, QVariant::fromValue(tutorial));
}
