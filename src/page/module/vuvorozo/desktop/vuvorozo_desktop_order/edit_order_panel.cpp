#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"

#include "common/base/host_rebuild.h"
#include "common/utils/file_picker_util.h"
#include "page/module/space/select_source/select_source_desktop_dialog.h"
#include "res/screen_util.h"
#include "widget/dialog/vuvorozo/color_receivers.h"
#include "widget/dialog/vuvorozo/color_select_desktop_dialog.h"
#include "widget/dialog/vuvorozo/filter_desk_top_dialog.h"
#include "widget/ui_button.h" // the dialog header keeps pointers to it

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// The panels' icons live in the editor's resources, which a static library registers on demand.
static void initEditOrderAssets() {
    Q_INIT_RESOURCE(vuvorozo_assets);
    Q_INIT_RESOURCE(text_panel_assets);
}

void EditOrderPanel::ensureAssets() {
    static const bool once = (initEditOrderAssets(), true);
    Q_UNUSED(once);
}

EditOrderPanelActions EditOrderPanelActions::withDefaults() const {
    EditOrderPanelActions d = *this;
    if (!d.openBackgroundColor)
        d.openBackgroundColor = [](QWidget* anchor, const CardTemplateEntity& card,
                                   BackgroundResult onResult) {
            auto changed = [onResult](const ColorResult& r) {
                onResult([r](CardTemplateEntity& doc) { ColorReceivers::canvasBackground(doc, r); },
                         r.isFinal);
            };
            ColorSelectDesktopActions colorDeps;
            colorDeps.openGallery = &SelectSourceDesktopDialog::pickOnePicture;
            ColorSelectDesktopDialog::show(anchor, PopoverSide::leftTop,
                                           ColorReceivers::canvasBackgroundOptions(card), std::move(changed),
                                           nullptr, colorDeps);
        };
    if (!d.openBackgroundGallery)
        d.openBackgroundGallery = [](GalleryPick onPick) {
            auto picker = std::make_shared<QPointer<SelectSourceDesktopDialog>>();
            auto picked = [picker, onPick](const AssetsEntity& asset) {
                if (*picker)
                    (*picker)->close();
                onPick(asset.fileUrl.value_or(QString()), asset.imgLocalFile.value_or(QString()));
            };
            *picker = SelectSourceDesktopDialog::open(0, false, std::move(picked), {});
        };
    if (!d.selectSingleImage)
        d.selectSingleImage = []() -> QCoro::Task<QString> {
            QCoro::Task<Picked<FilesEntity>> picking = FilePickerUtil::selectSingleImage();
            const Picked<FilesEntity> picked = co_await std::move(picking);
            co_return picked.ok() ? picked.value->file : QString();
        };
    if (!d.selectFilter)
        d.selectFilter = [](DynamicBoxLogic* box, int index, std::function<void()> onClosed) {
            FilterDeskTopDialog::open(box, index, std::move(onClosed));
        };
    if (!d.openColor)
        d.openColor = [](QWidget* anchor, DynamicBoxLogic* box, const ColorSelectOptions& options,
                         ColorChanged onChanged) {
            ColorSelectDesktopActions colorDeps;
            colorDeps.openGallery = &SelectSourceDesktopDialog::pickOnePicture;
            ColorSelectDesktopDialog::show(anchor, PopoverSide::leftCenter, options, std::move(onChanged),
                                           box, colorDeps);
        };
    return d;
}

EditOrderPanel::EditOrderPanel(DynamicBoxLogic& logic, EditOrderPanelActions deps, QWidget* parent)
    : Page(parent)
    , m_logic(&logic)
    , m_deps(deps.withDefaults()) {
    ensureAssets();
    // not setLogic: the page owns the controller's lifecycle, the panel only listens
    connect(&logic, &Logic::updated, this, [this](const QStringList& ids) { onUpdated(ids); });
}

const Widgets* EditOrderPanel::selected() const {
    if (!m_logic)
        return nullptr;
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    const int i = s.validSelectIndex();
    return i < 0 ? nullptr : &*s.widgetList()[std::size_t(i)];
}

bool EditOrderPanel::rebuildsOn(const QStringList& ids) const {
    if (!m_logic || ids.isEmpty())
        return true;
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    // an undo step alone (history and the edited elements) leaves the panel under the pointer as it is
    return ids.contains(s.selectionKey) || ids.contains(s.documentKey);
}

void EditOrderPanel::onUpdated(const QStringList& ids) {
    if (!m_logic || !rebuildsOn(ids))
        return;
    // a panel taken down waits for its deletion without building
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (w->property(kDiscardedProperty).toBool())
            return;
    // a new selection, or a step that changed elements, shows new values in the same rows when the
    // panel can (refreshInPlace checks the rows are still the same); a change of the card builds
    // them again
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    const bool rows = ids.contains(s.documentKey);
    // a parked panel (another kind selected) builds once it shows again
    if (isParked(this)) {
        m_catchUp = rows ? CatchUp::rebuild : std::max(m_catchUp, CatchUp::renew);
        return;
    }
    // the column showed the panel in this same announcement, and it caught up then
    if (m_caughtUpWith != CatchUp::none && m_caughtUpAt == m_logic->updateCount() &&
        (m_caughtUpWith == CatchUp::rebuild || !rows))
        return;
    if (!rows)
        renew();
    else
        rebuild();
}

void EditOrderPanel::renew() {
    if (!refreshInPlace())
        rebuild();
}

void EditOrderPanel::rebuildWhenShown() {
    if (isParked(this))
        m_catchUp = CatchUp::rebuild;
    else
        rebuild();
}

void EditOrderPanel::onParked() {
    // A parked panel keeps no keyboard focus: a focused row dropped by its build on showing again
    // would hand the focus along the rows, and the scroll area would follow it.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    for (QScrollArea* scroll : findChildren<QScrollArea*>()) {
        scroll->verticalScrollBar()->setValue(0);
        scroll->horizontalScrollBar()->setValue(0);
    }
}

void EditOrderPanel::showEvent(QShowEvent* e) {
    Page::showEvent(e);
    const CatchUp missed = m_catchUp;
    m_catchUp = CatchUp::none;
    if (missed == CatchUp::none || !m_logic || isParked(this))
        return;
    if (missed == CatchUp::rebuild)
        rebuild();
    else
        renew();
    m_caughtUpAt = m_logic->updateCount();
    m_caughtUpWith = missed;
}

bool EditOrderPanel::event(QEvent* e) {
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == kParkedProperty &&
        property(kParkedProperty).toBool()) {
        onParked();
        // whatever builds while parked (a picture's late rebuild) shows another element
        m_catchUp = std::max(m_catchUp, CatchUp::renew);
    }
    return Page::event(e);
}

QVBoxLayout* EditOrderPanel::column(QWidget* host, double margin) {
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(Wi(margin), Wi(margin), Wi(margin), Wi(margin));
    col->setSpacing(Wi(12));
    return col;
}
