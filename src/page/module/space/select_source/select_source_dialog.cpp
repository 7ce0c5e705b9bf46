/*
 * Shows the picker as a bottom sheet whose first tab offers the local album and whose other tabs
 * list the space's material. open() registers the controller, creates the sheet at the window's
 * width and fixes its full height from the window at that moment. Choosing a tab changes the
 * controller's state, after which build() puts the matching page on the stack and moves the
 * surrounding box to that tab's height. Picks from the album are handled by the controller, and
 * closing goes through close(), which removes the sheet only after the running call has returned.
 */
#include "page/module/space/select_source/select_source_dialog.h"

#include "common/base/connect_detached.h"
#include "common/base/overlay_host.h"
#include "page/module/space/select_source/select_source_parts.h"
#include "page/module/space/select_source/source_list_dialog_view.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/dialog_common_title.h"
#include "widget/dialog_route.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// "打开相册" on the light grey album panel.
class AlbumButton : public QAbstractButton {
public:
    explicit AlbumButton(QWidget* parent = nullptr)
        : QAbstractButton(parent) {
        setText(QStringLiteral("打开相册"));
        setObjectName(QStringLiteral("openAlbum"));
        setCursor(Qt::PointingHandCursor);
        setFont(UiTextStyles::textWhite14Style().toFont(font()));
        setFixedSize(Wi(160), Wi(44));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeConfig::primaryColor());
        // The radius is half of the height of 44, which gives the button fully round ends.
        p.drawRoundedRect(QRectF(rect()), W(22), W(22));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};
} // namespace

// The screen height is a double, so the three sevenths are not truncated here; targetPagesHeight()
// rounds them when a pixel height is needed. A screen of 812 gives 348.
SelectSourceDialog::SelectSourceDialog(SelectSourceDialogLogic* logic, double screenHeight, QWidget* parent)
    : Page(parent)
    , m_logic(logic)
    , m_sheetHeight(screenHeight * 3 / 7) {
    setObjectName(QStringLiteral("selectSourceDialog"));
    QPointer<SelectSourceDialog> self(this);
    if (logic && !logic->close)
        logic->close = [self] {
            if (self)
                self->close();
        };
    setLogic(logic);
}

SelectSourceDialog* SelectSourceDialog::open(int type, bool isReplace,
                                             std::function<void(const AssetsEntity&)> onSelectAsset,
                                             std::function<void(const FilesEntity&)> onSelectFile,
                                             SelectSourceActions deps) {
    OverlayHost* host = OverlayHost::instance();
    if (!host)
        return nullptr;
    SelectSourceArgs args{type, isReplace, std::move(onSelectAsset), std::move(onSelectFile)};
    auto shared = SelectSourceActions::withDefaults(std::move(deps));
    const double screen = host->height();
    QPointer<SelectSourceDialog> made;
    QPointer<SelectSourceDialogLogic> logic;
    OverlayOptions options = DialogRoute::defaults();
    // Only the barrier's colour differs from the usual dialog options: the window behind the sheet
    // isn't dimmed.
    options.barrierColor = Qt::transparent;
    // The sheet's factory reads the controller that the second callback registers, so that
    // callback has to run first. Both use locals by reference and must be done when this call
    // returns.
    const int id = DialogRoute::showBottomSheet(
        [&]() -> QWidget* {
            made = new SelectSourceDialog(logic, screen);
            made->setFixedWidth(host->width());
            return made.data();
        },
        [&] {
            logic =
                &Get::put<SelectSourceDialogLogic>(std::make_unique<SelectSourceDialogLogic>(args, shared));
        },
        options);
    if (!made)
        return nullptr;
    made->m_overlayId = id;
    return made;
}

// The album panel has its own scaled fixed height, while every other tab uses the share of the
// screen taken when the sheet was made. An unset tab counts as the album.
int SelectSourceDialog::targetPagesHeight() const {
    const int tab = m_logic ? m_logic->state.tabController.value_or(0) : 0;
    return tab == 0 ? Wi(kAlbumHeight) : qRound(m_sheetHeight);
}

// Index 0 is refused because the album panel is a plain widget, not a material page. Tabs that
// haven't been shown yet also give null.
SpaceSourceDialogDesktopPage* SelectSourceDialog::tabPage(int index) const {
    if (index <= 0 || index >= int(m_pages.size()))
        return nullptr;
    return qobject_cast<SpaceSourceDialogDesktopPage*>(m_pages[size_t(index)].data());
}

void SelectSourceDialog::close() {
    if (m_closing)
        return;
    // Set first, so that a second call can't schedule another dismissal. Marking the controller
    // closed then makes selectSource() ignore downloads that finish before the sheet is gone.
    m_closing = true;
    if (m_logic)
        m_logic->markClosed();
    dismissSourcePickerLater(this, &m_overlayId);
}

// Builds a tab's page on first use and returns the cached one afterwards. Null means that there is
// no controller or stack yet, or that the index has no tab.
QWidget* SelectSourceDialog::pageFor(int index) {
    if (!m_logic || !m_stack || index < 0 || index >= m_logic->state.tabTitles.size())
        return nullptr;
    if (m_pages.size() < size_t(m_logic->state.tabTitles.size()))
        m_pages.resize(size_t(m_logic->state.tabTitles.size()));
    QPointer<QWidget>& page = m_pages[size_t(index)];
    if (page)
        return page;
    if (index == 0) {
        auto* panel = new QWidget(m_stack);
        panel->setObjectName(QStringLiteral("albumPanel"));
        // A plain child widget doesn't paint its palette's window colour by itself; without this
        // the grey set below would not show.
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, QColor(0xF5, 0xF6, 0xF8));
        panel->setPalette(pal);
        auto* col = new QVBoxLayout(panel);
        col->setContentsMargins(Wi(14), Wi(10), Wi(14), Wi(10));
        // The note about the length limit appears only when the picker was opened for videos, in
        // replace mode as well.
        if (m_logic->type() == 2) {
            auto* note =
                new UiLabel(QStringLiteral("仅支持添加60秒内的视频"),
                            UiTextStyles::textBlack13Style().copyWith(QColor(0xFA, 0x6F, 0x19)), panel);
            note->setObjectName(QStringLiteral("albumNote"));
            col->addWidget(note, 0, Qt::AlignLeft | Qt::AlignTop);
        }
        col->addStretch(1);
        auto* album = new AlbumButton(panel);
        QPointer<SelectSourceDialogLogic> logic(m_logic);
        // openAlbum() returns a coroutine task that outlives the click, so it is started detached
        // instead of through a plain connect. The controller is passed as a guarded pointer.
        connectDetached(album, &QAbstractButton::clicked, logic, &SelectSourceDialogLogic::openAlbum,
                        QStringLiteral("album pick"));
        col->addWidget(album, 0, Qt::AlignCenter);
        col->addStretch(1);
        m_album = album;
        page = panel;
    } else {
        const QList<SpaceEnum> kinds = m_logic->pageKinds();
        // The album tab comes first, so material kinds lie one place lower than their tabs. In
        // replace mode tab 2 reads kinds[1], the videos; when picking a video, tab 1 reads
        // kinds[0], also the videos. A missing entry falls back to pictures.
        const SpaceEnum kind = kinds.value(index - 1, SpaceEnum::space_asset_image);
        Get::Enter in(m_logic->scope());
        if (kind == SpaceEnum::space_asset_video)
            page = new SpaceVideoDialogPage(m_logic, m_stack);
        else
            page = new SpaceImageDialogPage(m_logic, m_stack);
    }
    m_stack->addWidget(page);
    return page;
}

void SelectSourceDialog::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (!m_logic)
        return;
    QPointer<SelectSourceDialog> self(this);
    // The title keeps this function twice, so it holds a guarded pointer and does nothing once the
    // sheet is gone.
    auto closer = [self] {
        if (self)
            self->close();
    };
    col->addWidget(new DialogCommonTitle(m_logic->getTitle(), closer, closer, this));

    const int current = m_logic->state.tabController.value_or(0);
    const SourceTabLook look{UiTextStyles::textBlack14MediumStyle(), 40, 16, 6, QStringLiteral("sheetTab")};
    QScrollArea* scroll = buildSourceTabStrip(this, m_logic->state.tabTitles, current, look, Wi(6), this,
                                              [this](int i) { clickTab(i); });
    col->addWidget(scroll);

    m_box = keep(QStringLiteral("box"), this, [](QWidget* parent) { return new QWidget(parent); });
    m_stack =
        keep(QStringLiteral("stack"), m_box, [](QWidget* parent) { return new QStackedWidget(parent); });
    // The box survives rebuilds, so its layout is made only once. It gets its first height
    // directly, which means the sheet opens at its size without an animation.
    if (!m_box->layout()) {
        auto* boxLayout = new QVBoxLayout(m_box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->addWidget(m_stack);
        m_box->setFixedHeight(targetPagesHeight());
    }
    if (QWidget* page = pageFor(m_logic->state.pageController))
        m_stack->setCurrentWidget(page);
    const int target = targetPagesHeight();
    // True only when the tab change alters the height: going from the album to a material tab
    // grows the box, the way back shrinks it, and switching between two material tabs leaves it
    // alone.
    if (m_box->height() != target) {
        // A running animation must stop first, or two would set the height in turn. The new one
        // starts from the height reached: stopped at 290 on the way from 236 to 348, the box
        // returns from 290.
        if (m_grow)
            m_grow->stop();
        if (!DialogRoute::animationsEnabled) {
            m_box->setFixedHeight(target);
        } else {
            auto* grow = new QVariantAnimation(m_box);
            grow->setDuration(m_logic->state.animationDuration);
            grow->setEasingCurve(QEasingCurve::InOutCubic);
            grow->setStartValue(m_box->height());
            grow->setEndValue(target);
            QPointer<QWidget> box(m_box);
            connect(grow, &QVariantAnimation::valueChanged, m_box, [box](const QVariant& v) {
                if (box)
                    box->setFixedHeight(v.toInt());
            });
            // The animation deletes itself when it ends or is stopped. m_grow is a guarded pointer
            // and becomes null with it, so the check above never meets a dangling one.
            grow->start(QAbstractAnimation::DeleteWhenStopped);
            m_grow = grow;
        }
    }
    col->addWidget(m_box);
}

void SelectSourceDialog::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    Page::paintEvent(e);
}
