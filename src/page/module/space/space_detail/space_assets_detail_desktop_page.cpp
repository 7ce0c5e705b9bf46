/*
 * Builds and runs a fixed-size dialog that shows one space asset, with a preview on the left and
 * title, facts and actions on the right. The constructor registers a SpaceAssetsDetailLogic, hands
 * it the request and attaches it; build() then reads that controller's state, and clicks go back
 * to the controller, which changes the state and calls update(). A video widget is parented to the
 * page and laid over an empty slot, so it does not belong to the column it appears in. An
 * application-wide event filter serves both the title editing, which ends on a press elsewhere,
 * and the placing of the video.
 */
#include "page/module/space/space_detail/space_assets_detail_desktop_page.h"

#include "common/utils/string_util.h"
#include "page/module/space/space_detail/space_assets_detail_logic.h"
#include "page/module/space/space_group/space_dialog_parts.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/text_input_limit.h"
#include "widget/dialog_route.h"
#include "widget/network_video_player.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_custom_dashed_painter.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_spinner.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// The desktop's player behind the controller's interface; the page shows its widget.
class DetailNetworkVideo : public SpaceVideoPlayer {
public:
    // The widget starts without a parent and hidden, because the controller makes the player
    // before the page has a slot for it. Until the page adopts it, this object owns it.
    DetailNetworkVideo(QString url, double aspect) {
        NetworkVideoPlayer::Options o;
        o.autoPlay = false; // the controller starts it once it is ready
        o.looping = true;
        o.aspectRatio = aspect;
        widget = new NetworkVideoPlayer(QUrl(url), o);
        widget->hide();
    }
    // Ownership depends on the parent: an unadopted widget is deleted here, while an adopted one
    // is left to its parent. If the parent has already destroyed it, the QPointer is null and
    // nothing happens.
    ~DetailNetworkVideo() override {
        if (widget && !widget->parent())
            delete widget.data();
    }
    void initialize(std::function<void()> onReady) override {
        if (widget)
            widget->initialize(std::move(onReady));
    }
    void play() override {
        if (widget)
            widget->play();
    }
    void pause() override {
        if (widget)
            widget->pause();
    }
    void dispose() override {
        if (widget)
            widget->dispose();
    }
    // Becomes null when the page destroys the widget first, which is why each call above tests it:
    // the controller's shared pointer can outlive the page's children.
    QPointer<NetworkVideoPlayer> widget;
};

// The image of the detail: contained in its area, wheel to zoom, drag to pan; a ring while it
// loads and the placeholder when it cannot.
class DetailPanZoomImage : public QWidget {
public:
    // Starts the load straight from the constructor. The ring is created before the request, so
    // the callback can hide it however early it comes.
    DetailPanZoomImage(const QString& url, QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("detailImage"));
        setCursor(Qt::OpenHandCursor);
        m_ring = new UiSpinner(ThemeConfig::primaryColor(), W(3), this);
        m_ring->setFixedSize(Wi(32), Wi(32));
        // With no address nothing is requested; the widget goes directly to the failed state and
        // paints the placeholder.
        if (url.isEmpty()) {
            m_ring->hide();
            m_failed = true;
            return;
        }
        // The load may finish after the widget has gone, so the callback holds a guarded pointer
        // and drops the result in that case.
        QPointer<DetailPanZoomImage> self(this);
        UiLoadImage::resolve(LoadType::network, url, this, [self](const QImage& img) {
            if (!self)
                return;
            self->m_image = img;
            self->m_failed = img.isNull();
            self->m_ring->hide();
            self->update();
        });
    }

protected:
    // The ring is not in a layout, so it is centred by hand whenever the size changes.
    void resizeEvent(QResizeEvent*) override {
        m_ring->move((width() - m_ring->width()) / 2, (height() - m_ring->height()) / 2);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // A null image means either still loading or failed; only the failed case paints the fill,
        // otherwise the ring is shown over the bare background.
        if (m_image.isNull()) {
            if (m_failed) // the placeholder look of the picture control
                p.fillRect(rect(), QColor::fromRgba(UiLoadImage::kPlaceholderFill));
            return;
        }
        // The picture is first fitted to the widget, then enlarged by the zoom and centred, then
        // shifted by the pan. A 400x300 image in a 200x200 widget fits as 200x150; at zoom 2 it is
        // 400x300 and its corner lies at (-100, -75) before the offset is added.
        QSizeF s = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio) * m_scale;
        const QPointF topLeft(QPointF(width() - s.width(), height() - s.height()) / 2 + m_offset);
        p.drawImage(QRectF(topLeft, s), m_image);
    }
    void wheelEvent(QWheelEvent* e) override {
        const double step = e->angleDelta().y() > 0 ? 1.1 : 1 / 1.1;
        // Zoom is a factor on the fitted size, held between 1 and 8. Starting at 8, 21 steps down
        // give about 1.08 and the next would give 0.98, which the clamp turns into exactly 1.0, so
        // the equality test below is reliable there.
        m_scale = std::clamp(m_scale * step, 1.0, 8.0);
        // Back at the fitted size the pan is dropped, so the picture is centred again.
        if (m_scale == 1.0)
            m_offset = {};
        update();
    }
    void mousePressEvent(QMouseEvent* e) override {
        m_last = e->position();
        setCursor(Qt::ClosedHandCursor);
    }
    // Mouse tracking is not switched on, so moves arrive only while a button is held and m_last
    // has been set by the press. Each move adds just the distance since the previous one.
    void mouseMoveEvent(QMouseEvent* e) override {
        m_offset += e->position() - m_last;
        m_last = e->position();
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override { setCursor(Qt::OpenHandCursor); }

private:
    QImage m_image;
    // Tells a failed load from one still running, since m_image is null in both.
    bool m_failed = false;
    UiSpinner* m_ring = nullptr;
    double m_scale = 1;
    // The pan in widget pixels, measured from the centred position and not scaled by the zoom.
    QPointF m_offset;
    QPointF m_last;
};

// A box of a fixed aspect ratio, centred in its parent's room.
class DetailAspectBox : public QWidget {
public:
    // A ratio that is zero, negative or not a number is replaced by 16:9, so boxRect() has a
    // positive divisor.
    DetailAspectBox(double ratio, QWidget* parent)
        : QWidget(parent)
        , m_ratio(ratio > 0 ? ratio : 16.0 / 9.0) {}
    // Takes the full width first and falls back to the full height if the result is too tall. In a
    // 320x320 widget, 16:9 gives 320x180 at (0, 70), while a ratio of 0.5 would need a height of
    // 640 and so becomes 160x320 at (80, 0).
    QRect boxRect() const {
        int w = width();
        int h = qRound(w / m_ratio);
        if (h > height()) {
            h = height();
            w = qRound(h * m_ratio);
        }
        return QRect((width() - w) / 2, (height() - h) / 2, w, h);
    }

private:
    double m_ratio;
};

QWidget* detailFactsBox(const AssetsEntity& a, bool video, QWidget* parent) {
    auto* box = new UiBox(UiDecorations::colorF8F8FARound8(), parent);
    box->setObjectName(QStringLiteral("factsBox"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Wi(16), Wi(14), Wi(16), Wi(14));
    col->setSpacing(Wi(10));
    col->addWidget(
        SpaceDialogParts::icon(QStringLiteral("assets/images/svg/common/warn_round.svg"), 16, box));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(Wi(16));
    grid->setVerticalSpacing(Wi(10));
    QList<QPair<QString, QString>> facts{{QStringLiteral("格式"), SpaceAssetsDetailLogic::formatText(a)},
                                         {QStringLiteral("大小"), SpaceAssetsDetailLogic::sizeText(a)},
                                         {QStringLiteral("尺寸"), SpaceAssetsDetailLogic::dimensionText(a)}};
    // The length is the fourth fact and fills the free cell of the second row; for other kinds
    // that cell stays empty.
    if (video)
        facts << qMakePair(QStringLiteral("时长"), SpaceAssetsDetailLogic::durationText(a));
    for (int i = 0; i < facts.size(); ++i) {
        auto* cell = new QHBoxLayout;
        cell->setSpacing(Wi(8));
        auto* label = new UiLabel(facts.at(i).first, UiTextStyles::textColor50505aAnd12Style(), box);
        auto* value = new UiLabel(facts.at(i).second, UiTextStyles::textBlack12MediumStyle(), box);
        // The format text is cut from the file name, so it is shown as plain text and cannot be
        // read as markup.
        value->setTextFormat(Qt::PlainText);
        // The value label is named after its caption, so a single fact can be found by that
        // caption.
        value->setObjectName(facts.at(i).first);
        cell->addWidget(label);
        cell->addWidget(value, 1);
        // Two facts to a row: index 2, for example, goes to row 1, column 0.
        grid->addLayout(cell, i / 2, i % 2);
    }
    col->addLayout(grid);
    return box;
}

// The dashed line under the title field.
class DetailDashedLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        UiCustomDashedPainter painter(QColor(0xCC, 0xCC, 0xCC), {W(4), W(3)}, W(1), false, true, true);
        painter.paint(p, QSizeF(size()));
    }
};
} // namespace

// The order matters: the controller is registered, then given the request, and only then attached
// with setLogic(), so the page is never attached to a controller with empty state. For a video,
// takeArguments() also starts the player.
SpaceAssetsDetailDesktopPage::SpaceAssetsDetailDesktopPage(SpaceAssetDetailRequest request,
                                                           std::shared_ptr<const SpaceActions> deps,
                                                           QWidget* parent)
    : Page(parent) {
    // Qt needs this call when resources are compiled into a static library, where the linker could
    // otherwise drop their registration and the icons would not be found.
    Q_INIT_RESOURCE(space_assets);
    setObjectName(QStringLiteral("spaceAssetsDetailDesktopPage"));
    setFixedSize(Wi(kWidth), Wi(kHeight));
    auto& logic = Get::put<SpaceAssetsDetailLogic>(std::make_unique<SpaceAssetsDetailLogic>(std::move(deps)));
    m_logic = &logic;
    logic.takeArguments(std::move(request));
    setLogic(&logic);
    // The filter sits on the application because a press that ends title editing may land on a
    // widget the page knows nothing about.
    qApp->installEventFilter(this);
}

// The filter comes off before the members are destroyed, so no application event reaches
// eventFilter() on a half-destroyed page.
SpaceAssetsDetailDesktopPage::~SpaceAssetsDetailDesktopPage() {
    qApp->removeEventFilter(this);
}

void SpaceAssetsDetailDesktopPage::open(SpaceAssetDetailRequest request,
                                        std::shared_ptr<const SpaceActions> deps) {
    // The page is created inside the factory, not before the call, so that its controller is
    // registered in the dialog's scope. The request is moved out there, so the factory can fill
    // only one page.
    DialogRoute::open([&] { return new SpaceAssetsDetailDesktopPage(std::move(request), deps); });
}

std::shared_ptr<SpaceVideoPlayer> SpaceAssetsDetailDesktopPage::makeVideoPlayer(QString url,
                                                                                double aspectRatio) {
    return std::make_shared<DetailNetworkVideo>(std::move(url), aspectRatio);
}

QWidget* SpaceAssetsDetailDesktopPage::panZoomImage(const QString& url, QWidget* parent) {
    return new DetailPanZoomImage(url, parent);
}

void SpaceAssetsDetailDesktopPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    UiDecorations::whiteRoundedDesktop().paint(p, QRectF(rect()));
}

// Only observes: it reacts to presses and to changes of the slot, then returns the base result, so
// a press that ends editing still reaches the button it was meant for.
bool SpaceAssetsDetailDesktopPage::eventFilter(QObject* watched, QEvent* e) {
    // Qt also sends a press to the window object, which is not a widget; the isWidgetType() test
    // skips it and makes the cast below valid.
    if (e->type() == QEvent::MouseButtonPress && m_logic && m_logic->state.isEditTitle &&
        watched->isWidgetType()) {
        // a press outside the field ends editing a moment later (a confirm tap renames first)
        auto* w = static_cast<QWidget*>(watched);
        // The field and its own children count as inside. With no field at all, a press counts as
        // outside.
        if (!m_field || (w != m_field && !m_field->isAncestorOf(w)))
            m_logic->pressOutsideTitle();
    }
    // The video is not a child of the slot, so it does not follow the layout by itself and has to
    // be placed again after each move or resize.
    if (watched == m_videoSlot && (e->type() == QEvent::Resize || e->type() == QEvent::Move))
        placeVideo();
    return Page::eventFilter(watched, e);
}

void SpaceAssetsDetailDesktopPage::build() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Wi(20), Wi(20), Wi(20), Wi(20));
    row->setSpacing(Wi(20));
    if (!m_logic)
        return;
    // The preview takes the width the fixed right column leaves: 948 less two margins of 20, the
    // gap of 20 and the column's 340 gives 548 design units.
    row->addWidget(buildPreview(this), 1);
    row->addWidget(buildRight(this));
}

// Shows one preview according to the asset kind. The hasPreview() test must stay ahead of the
// switch, because the video case dereferences width and height and divides by the height.
QWidget* SpaceAssetsDetailDesktopPage::buildPreview(QWidget* parent) {
    auto* area = new UiBox(UiDecorations::colorF8F8FARound8(), parent);
    area->setObjectName(QStringLiteral("previewArea"));
    auto* lay = new QVBoxLayout(area);
    lay->setContentsMargins(Wi(12), Wi(12), Wi(12), Wi(12));
    const SpaceAssetsDetailState& s = m_logic->state;
    const AssetsEntity& a = s.assetEntity;
    if (!SpaceAssetsDetailLogic::hasPreview(a, s.spaceEnum))
        return area; // no address (or a video without a size): an empty area
    switch (s.spaceEnum) {
    case SpaceEnum::space_asset_image:
        lay->addWidget(new DetailPanZoomImage(StringUtil::oss(a.fileUrl.value_or(QString())), area));
        break;
    case SpaceEnum::space_asset_video: {
        auto* slot = new DetailAspectBox(*a.width / *a.height, area);
        slot->setObjectName(QStringLiteral("videoSlot"));
        lay->addWidget(slot);
        // The cast gives null when there is no player or it is of another kind; the slot then
        // shows the waiting ring, as it does before the player is ready.
        auto* player = dynamic_cast<DetailNetworkVideo*>(s.videoController.get());
        if (s.videoReady && player && player->widget) {
            m_videoSlot = slot;
            slot->installEventFilter(this);
            NetworkVideoPlayer* w = player->widget;
            // The player becomes a child of the page, not of the slot, so replacing the slot in a
            // later build does not delete it. From here on the wrapper's destructor leaves the
            // widget alone.
            m_video = keep(QStringLiteral("video"), this, [w](QWidget* page) {
                w->setParent(page);
                return w;
            });
            // Qt hides a widget when its parent changes, and the player was hidden from the start,
            // so it has to be shown explicitly. Raising it keeps it above the preview area.
            m_video->show();
            m_video->raise();
        } else {
            auto* ring = new UiSpinner(ThemeConfig::primaryColor(), W(3), slot);
            ring->setFixedSize(Wi(32), Wi(32));
            auto* center = new QVBoxLayout(slot);
            center->addWidget(ring, 0, Qt::AlignCenter);
        }
        break;
    }
    case SpaceEnum::space_asset_font: {
        UiLoadImage::Args args;
        args.url = StringUtil::oss(a.coverUrl.value_or(QString()));
        args.loadType = LoadType::network;
        args.fit = BoxFit::fitWidth;
        args.width = W(274);
        auto* cover = new UiLoadImage(args, area);
        cover->setObjectName(QStringLiteral("fontCover"));
        // centred only across: the cover has no height of its own until it knows the picture
        lay->addWidget(cover, 1, Qt::AlignHCenter);
        break;
    }
    default:
        break;
    }
    return area;
}

// Translates the slot's centred box into page coordinates, since the page is the video's parent.
// The cast holds because buildPreview() stores only a DetailAspectBox in m_videoSlot.
void SpaceAssetsDetailDesktopPage::placeVideo() {
    if (!m_video || !m_videoSlot)
        return;
    auto* slot = static_cast<DetailAspectBox*>(m_videoSlot.data());
    const QRect r = slot->boxRect();
    m_video->setGeometry(QRect(slot->mapTo(this, r.topLeft()), r.size()));
    m_video->raise();
}

namespace {
// A button whose face is one packaged icon of iconSide, pad in from its edges.
UiButton* iconFaceButton(const ButtonStyle& style, const char* icon, double iconSide, double pad,
                         const QString& name, QWidget* parent) {
    auto* b = new UiButton(QString(), style, std::nullopt, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    // The side is the icon plus the pad on both edges: 14 with a pad of 7 gives 28, and 20 with a
    // pad of 12 gives 44, the height of the move button.
    b->setFixedSize(Wi(iconSide + 2 * pad), Wi(iconSide + 2 * pad));
    auto* lay = new QHBoxLayout(b);
    lay->setContentsMargins(Wi(pad), Wi(pad), Wi(pad), Wi(pad));
    QLabel* face = SpaceDialogParts::icon(QString::fromLatin1(icon), iconSide, b);
    // Without this the icon label would be the widget under the mouse; with it the press goes to
    // the button itself.
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    lay->addWidget(face);
    return b;
}
} // namespace

QWidget* SpaceAssetsDetailDesktopPage::buildRight(QWidget* parent) {
    auto* right = new QWidget(parent);
    right->setFixedWidth(Wi(kRightWidth - 20));
    auto* col = new QVBoxLayout(right);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Wi(16));
    const SpaceAssetsDetailState& s = m_logic->state;
    buildCloseRow(right, col);
    if (!s.isEditTitle)
        buildTitle(right, col);
    else
        buildTitleField(right, col);
    // A font has no facts box; the stretch below then takes up the room and keeps the action bar
    // at the bottom.
    if (s.spaceEnum != SpaceEnum::space_asset_font)
        col->addWidget(detailFactsBox(s.assetEntity, s.spaceEnum == SpaceEnum::space_asset_video, right));
    col->addStretch(1);
    buildActionBar(right, col);
    return right;
}

void SpaceAssetsDetailDesktopPage::buildCloseRow(QWidget* right, QVBoxLayout* col) {
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    UiButton* close =
        iconFaceButton(UiButtonStyle::whiteButtonStyle(), "assets/images/svg/card/icon_close.svg", 14, 7,
                       QStringLiteral("close"), right);
    connect(close, &QAbstractButton::clicked, this, [] { DialogRoute::back(); });
    top->addWidget(close);
    col->addLayout(top);
}

void SpaceAssetsDetailDesktopPage::buildTitle(QWidget* right, QVBoxLayout* col) {
    const SpaceAssetsDetailState& s = m_logic->state;
    QPointer<SpaceAssetsDetailLogic> logic(m_logic);
    QPointer<SpaceAssetsDetailDesktopPage> self(this);
    // No field exists in this view; clearing the pointer makes titleField() return null and
    // eventFilter() see no field.
    m_field = nullptr;
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(Wi(8));
    auto* title = new UiLabel(QString(), UiTextStyles::textBlack20MediumStyle(), right);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    // The label's text is ignored when the row's width is worked out, so a long title cannot widen
    // the column.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The title is cut to 290 design units. The row has 340, of which the edit button takes 24 and
    // the gap 8, so the shortened text fits in the remaining 308.
    title->setText(title->fontMetrics().elidedText(SpaceAssetsDetailLogic::titleText(s.assetEntity),
                                                   Qt::ElideRight, Wi(kRightWidth - 70)));
    titleRow->addWidget(title, 1);
    UiButton* edit = iconFaceButton(UiButtonStyle::whiteButtonStyle(),
                                    "assets/images/svg/home/desktop/icon_edit_title.svg", 18, 3,
                                    QStringLiteral("editTitle"), right);
    // startEditTitle() calls update(), which can replace the widgets of this row, so both objects
    // are held by guarded pointers. If the field already exists on return, it is filled and
    // focused here; if not, the timer in buildTitleField() gives it the focus.
    connect(edit, &QAbstractButton::clicked, this, [logic, self] {
        if (!logic || !self)
            return;
        logic->startEditTitle();
        if (self->m_field) {
            self->m_field->setText(logic->state.titleController);
            self->m_field->setFocus(Qt::OtherFocusReason);
        }
    });
    titleRow->addWidget(edit);
    col->addLayout(titleRow);
}

void SpaceAssetsDetailDesktopPage::buildTitleField(QWidget* right, QVBoxLayout* col) {
    const SpaceAssetsDetailState& s = m_logic->state;
    QPointer<SpaceAssetsDetailLogic> logic(m_logic);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(Wi(8));
    auto* field = new QLineEdit(right);
    field->setObjectName(QStringLiteral("titleField"));
    field->setFrame(false);
    field->setPlaceholderText(QStringLiteral("请输入"));
    field->setFont(UiTextStyles::textBlack16Style().toFont(field->font()));
    // The text comes from the controller's state, so a rebuild in the middle of editing keeps what
    // was typed.
    field->setText(s.titleController);
    connect(field, &QLineEdit::textEdited, this, [logic, field](const QString& text) {
        if (!logic)
            return;
        // The limit is applied with the last accepted text as the old value, so the state has to
        // be updated after each edit for the next comparison to be right.
        const QString kept =
            TextInputLimit::apply(logic->state.titleController, text, TextInputLimit::kTextFieldDialogMax);
        // setText() does not emit textEdited, so putting the limited text back does not call this
        // handler again.
        if (kept != text)
            field->setText(kept);
        logic->state.titleController = kept;
    });
    m_field = field;
    titleRow->addWidget(field, 1);
    UiButton* ok = iconFaceButton(UiButtonStyle::whiteButtonStyle(),
                                  "assets/images/svg/card/desktop/icon_select_right.svg", 18, 3,
                                  QStringLiteral("confirmTitle"), right);
    // This button lies outside the field, so pressing it also starts the delayed end of editing;
    // the click that follows is what starts the rename.
    connect(ok, &QAbstractButton::clicked, m_logic, &SpaceAssetsDetailLogic::editAssetsTitle);
    titleRow->addWidget(ok);
    col->addLayout(titleRow);
    auto* dash = new DetailDashedLine(right);
    dash->setFixedHeight(Wi(2));
    col->addWidget(dash);
    // Focus is asked for on the next turn of the event loop, when the row has been put together.
    // With the field as context, the call is dropped if the field is deleted first.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

void SpaceAssetsDetailDesktopPage::buildActionBar(QWidget* right, QVBoxLayout* col) {
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(Wi(12));
    UiButton* share =
        iconFaceButton(UiButtonStyle::outlinedButtonD5d5daR6(), "assets/images/svg/common/icon_share.svg", 20,
                       12, QStringLiteral("share"), right);
    connect(share, &QAbstractButton::clicked, m_logic, &SpaceAssetsDetailLogic::onShare);
    bottom->addWidget(share);
    auto* move = new UiButton(QString(), UiButtonStyle::themeButtonStyle(), std::nullopt, right);
    move->setObjectName(QStringLiteral("移动到"));
    move->setCursor(Qt::PointingHandCursor);
    move->setFixedHeight(Wi(44));
    auto* ml = new QHBoxLayout(move);
    ml->setSpacing(Wi(6));
    // This stretch and the one after the text keep icon and caption together in the middle of the
    // wide button.
    ml->addStretch(1);
    QLabel* moveIcon =
        SpaceDialogParts::icon(QStringLiteral("assets/images/svg/common/move_file.svg"), 18, move);
    moveIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    ml->addWidget(moveIcon);
    auto* moveText = new UiLabel(QStringLiteral("移动到"), UiTextStyles::textWhite14Style(), move);
    moveText->setAttribute(Qt::WA_TransparentForMouseEvents);
    ml->addWidget(moveText);
    ml->addStretch(1);
    connect(move, &QAbstractButton::clicked, m_logic, &SpaceAssetsDetailLogic::fileMoveTo);
    bottom->addWidget(move, 1);
    col->addLayout(bottom);
}

// Gives null for a null player, for one of another class, and once the widget itself has been
// destroyed.
QWidget* SpaceAssetsDetailDesktopPage::videoWidget(SpaceVideoPlayer* player) {
    auto* video = dynamic_cast<DetailNetworkVideo*>(player);
    return video ? video->widget.data() : nullptr;
}

QWidget* SpaceAssetsDetailDesktopPage::factsBox(const AssetsEntity& asset, bool video, QWidget* parent) {
    return detailFactsBox(asset, video, parent);
}

SpaceAssetsDetailLogic* SpaceAssetsDetailDesktopPage::detailLogic() const {
    return m_logic;
}

// Null unless the title is being edited.
QLineEdit* SpaceAssetsDetailDesktopPage::titleField() const {
    return m_field;
}
