/*
 * Builds the desktop and phone pages of the photo preview around one ExtractPhotosPreviewLogic.
 * Each page takes the picture list and starting page from the controller, hands them to a
 * PreviewGallery and passes the gallery's pageChanged back through onPageChanged(), while the
 * buttons call the controller's save methods. The desktop page finds or creates its controller
 * under a tag; the phone page expects one to be registered already. The controller is held in a
 * QPointer because quit() removes it while the page may still exist, so the click handlers test it
 * first.
 */
#include "page/tool/video_extract/extract_photos_preview/extract_photos_preview_pages.h"

#include "page/tool/video_extract/extract_photos_preview/preview_gallery.h"
#include "page/tool/view_parts/tool_view_parts.h"
#include "res/screen_util.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_scaffold.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

// Q_INIT_RESOURCE can't be used inside a namespace, so this function stands outside the anonymous
// one below. Both page constructors call it, ahead of build().
static void initPhotoPreviewAssets() {
    Q_INIT_RESOURCE(video_preview_assets);
}

namespace {
const QString kPhotoPreviewDownloadIcon = QStringLiteral("assets/images/svg/tool/desktop_download.svg");
const QString kPhotoPreviewDownloadAllIcon =
    QStringLiteral("assets/images/svg/tool/desktop_download_all.svg");

// A transparent arrow button at least 82 × 82 with a W(34) icon.
class PhotoPreviewArrowButton : public QAbstractButton {
public:
    PhotoPreviewArrowButton(const QString& icon, QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        // The clickable square keeps its 82 minimum even when the scaled icon is much smaller, and
        // grows with the icon once Wi(34) exceeds 82.
        const int side = std::max(82, Wi(34));
        setFixedSize(side, side);
        m_icon = ToolViewParts::icon(icon, Wi(34), QColor(0x33, 0x33, 0x33), devicePixelRatioF());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The pixmap's size is in device pixels, so it is divided by the pixel ratio before
        // centring. A 68-pixel icon at ratio 2 takes 34 units and starts at (82 - 34) / 2 = 24 in
        // an 82-wide button.
        const QSizeF s = QSizeF(m_icon.size()) / m_icon.devicePixelRatio();
        p.drawPixmap(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_icon,
                     QRectF(m_icon.rect()));
    }

private:
    QPixmap m_icon;
};

// The index counts from 0 and the title from 1, so index 0 of 5 pictures gives （1/5）. A missing
// controller counts as no pictures and gets the plain title, as does a single picture.
QString photoPreviewDesktopTitle(const ExtractPhotosPreviewLogic* logic) {
    const int n = logic ? static_cast<int>(logic->urlList().size()) : 0;
    if (n <= 1)
        return QStringLiteral("图片预览");
    return QStringLiteral("（%1/%2）").arg(logic->state.index + 1).arg(n);
}
} // namespace

ExtractPhotosPreviewDesktopPage::ExtractPhotosPreviewDesktopPage(QVariantMap arguments, QString tag,
                                                                 QWidget* parent, Deps deps)
    : Page(parent)
    , m_tag(std::move(tag))
    , m_deps(std::move(deps)) {
    initPhotoPreviewAssets();
    setObjectName(QStringLiteral("ExtractPhotosPreviewDesktopPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    Get::Scope* in = scope();
    // A controller already registered under this tag is reused with its own state; the arguments
    // and m_deps.logic then go unused, as they only feed a newly created one.
    m_logic = Get::findIn<ExtractPhotosPreviewLogic>(in, m_tag);
    if (!m_logic)
        m_logic = &Get::put<ExtractPhotosPreviewLogic>(
            std::make_unique<ExtractPhotosPreviewLogic>(std::move(arguments), m_deps.logic), m_tag, in);
    setLogic(m_logic);
}

QString ExtractPhotosPreviewDesktopPage::titleText() const {
    return m_title ? m_title->text() : QString();
}

// Relies on build() naming each save button "button:" plus its visible label, so changing a label
// also changes the name to look up. Returns null when the current picture count or type gives no
// such button.
QAbstractButton* ExtractPhotosPreviewDesktopPage::button(const QString& label) const {
    return findChild<QAbstractButton*>(QStringLiteral("button:") + label);
}

void ExtractPhotosPreviewDesktopPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(Wi(61));
    auto* quit = ToolViewParts::leadingControl(QStringLiteral("退出预览"), bar);
    quit->setObjectName(QStringLiteral("quit"));
    // The quit control is placed by hand, outside the row layout, and centred in the bar's height.
    quit->move(Wi(20), (Wi(61) - quit->height()) / 2);
    connect(quit, &QAbstractButton::clicked, this, &ExtractPhotosPreviewDesktopPage::quit);
    m_title = new UiLabel(photoPreviewDesktopTitle(m_logic),
                          UiTextStyles::textBlack15MediumStyle().copyWith(QColor(Qt::black)), bar);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout(bar);
    // The wide left margin keeps the laid-out title and buttons clear of the quit control, which
    // the layout knows nothing about.
    row->setContentsMargins(Wi(120), 0, Wi(18), 0);
    row->setSpacing(Wi(12));
    row->addStretch(1);
    row->addWidget(m_title);
    row->addStretch(1);
    const int type = m_logic ? m_logic->state.type : 0;
    const int count = m_logic ? static_cast<int>(m_logic->urlList().size()) : 0;
    auto addButton = [&](const QString& label, const QString& icon, bool theme,
                         void (ExtractPhotosPreviewLogic::*action)()) {
        auto* b = ToolViewParts::iconTextButton(
            label, icon, theme ? UiButtonStyle::themeButtonStyle() : UiButtonStyle::outlinedButtonD5d5daR6(),
            theme ? UiTextStyles::textWhite12Style() : UiTextStyles::textBlack12MediumStyle(),
            theme ? QColor(Qt::white) : QColor(0x33, 0x33, 0x33), QSize(Wi(102), Wi(31)), Wi(14), bar);
        b->setObjectName(QStringLiteral("button:") + label);
        // The action is a member pointer, so one handler serves both save methods. The controller
        // is looked up at click time and a click after its removal does nothing.
        connect(b, &QAbstractButton::clicked, this, [this, action] {
            if (m_logic)
                (m_logic.data()->*action)();
        });
        row->addWidget(b);
    };
    // A single result picture (type other than 0) gets one button. Pictures of a link get the
    // single save, and the save of all only from two pictures up, where the two would differ.
    if (type != 0) {
        addButton(QStringLiteral("下载图片"), kPhotoPreviewDownloadIcon, true,
                  &ExtractPhotosPreviewLogic::onSave);
    } else {
        addButton(QStringLiteral("下载单张"), kPhotoPreviewDownloadIcon, false,
                  &ExtractPhotosPreviewLogic::onSave);
        if (count >= 2)
            addButton(QStringLiteral("下载图片"), kPhotoPreviewDownloadAllIcon, true,
                      &ExtractPhotosPreviewLogic::onSaveAllTap);
    }
    col->addWidget(bar);

    // the gallery keeps its page and pictures across rebuilds
    m_gallery = keep(QStringLiteral("gallery"), this, [this](QWidget* parent) {
        auto* g = new PreviewGallery(m_logic ? m_logic->urlList() : QStringList(),
                                     m_logic ? m_logic->initialPage() : 0, Qt::white, parent);
        // This keeps state.index in step with the gallery; the title, the arrows and the single
        // save depend on that index or page.
        connect(g, &PreviewGallery::pageChanged, this, [this](int page) {
            if (m_logic)
                m_logic->onPageChanged(page);
        });
        return g;
    });
    auto* body = new QVBoxLayout;
    body->setContentsMargins(Wi(18), 0, Wi(18), Wi(20));
    body->addWidget(m_gallery);
    col->addLayout(body, 1);

    // Cleared before the count is tested, so that with fewer than two pictures placeArrows() finds
    // no arrows and returns.
    m_left = nullptr;
    m_right = nullptr;
    if (count >= 2) {
        m_left = new PhotoPreviewArrowButton(QStringLiteral("assets/images/svg/tool/page_left.svg"), this);
        m_left->setObjectName(QStringLiteral("pageLeft"));
        m_right = new PhotoPreviewArrowButton(QStringLiteral("assets/images/svg/tool/page_right.svg"), this);
        m_right->setObjectName(QStringLiteral("pageRight"));
        // The target is worked out from the controller's index at click time. At index 0 there is
        // no earlier page and the click is ignored.
        connect(m_left, &QAbstractButton::clicked, this, [this] {
            if (m_logic && m_gallery && m_logic->state.index != 0)
                m_gallery->animateToPage(m_logic->state.index - 1);
        });
        // The last index is size - 1: with 5 pictures, index 3 moves to 4, while at index 4 the
        // sum equals 5 and nothing happens.
        connect(m_right, &QAbstractButton::clicked, this, [this] {
            if (m_logic && m_gallery &&
                m_logic->state.index + 1 != static_cast<int>(m_logic->urlList().size()))
                m_gallery->animateToPage(m_logic->state.index + 1);
        });
        placeArrows();
    }
}

// Lays the arrows over the gallery's left and right edges, halfway down. They belong to no layout,
// so this must run again after each resize as well as at the end of build().
void ExtractPhotosPreviewDesktopPage::placeArrows() {
    if (!m_left || !m_right || !m_gallery)
        return;
    // Carries out any pending layout first; right after build() the gallery would otherwise still
    // report a geometry from before it was laid out.
    layout()->activate();
    const QRect g = m_gallery->geometry();
    m_left->move(g.left(), g.center().y() - m_left->height() / 2);
    // QRect::right() is left + width - 1, hence the + 1. For a gallery at 18 with width 1000,
    // right() is 1017 and an 82-wide arrow goes to 936, ending exactly on the gallery's last
    // column.
    m_right->move(g.right() + 1 - m_right->width(), g.center().y() - m_right->height() / 2);
    // Both arrows overlap the gallery, their sibling, and must be above it to be seen and clicked.
    m_left->raise();
    m_right->raise();
}

void ExtractPhotosPreviewDesktopPage::resizeEvent(QResizeEvent* e) {
    Page::resizeEvent(e);
    placeArrows();
}

// The overlay is hidden by tag through the panel's callback, which is optional. The controller
// goes last, so the callback still runs with it registered.
void ExtractPhotosPreviewDesktopPage::quit() {
    if (m_deps.hideToolResult)
        m_deps.hideToolResult(m_tag);
    if (m_logic)
        Get::removeInstance(m_logic.data());
}

// Only looks the controller up and creates none, unlike the desktop page. If none is registered,
// build() falls back to an empty gallery and the plain title, and the save button does nothing.
ExtractPhotosPreviewPage::ExtractPhotosPreviewPage(QWidget* parent)
    : Page(parent) {
    initPhotoPreviewAssets();
    setObjectName(QStringLiteral("ExtractPhotosPreviewPage"));
    m_logic = Get::findIn<ExtractPhotosPreviewLogic>(scope());
    setLogic(m_logic);
}

QString ExtractPhotosPreviewPage::titleText() const {
    return m_title ? m_title->text() : QString();
}

QAbstractButton* ExtractPhotosPreviewPage::button(const QString& label) const {
    return findChild<QAbstractButton*>(QStringLiteral("button:") + label);
}

void ExtractPhotosPreviewPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    const int count = m_logic ? static_cast<int>(m_logic->urlList().size()) : 0;
    UiScaffold::Args a;
    a.backgroundColor = Qt::black;
    a.appBarColor = QColor(Qt::black);
    a.backIconColor = QColor(Qt::white);
    // A count above 1 implies a controller, so it is dereferenced here without another test.
    a.title = count > 1 ? QStringLiteral("%1/%2").arg(m_logic->state.index + 1).arg(count)
                        : QStringLiteral("图片预览");
    a.titleStyle = UiTextStyles::textWhite13MediumStyle();
    auto* body = new QWidget;
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(Wi(16), 0, Wi(16), Wi(15));
    bl->setSpacing(0);
    m_gallery = keep(QStringLiteral("gallery"), body, [this](QWidget* parent) {
        auto* g = new PreviewGallery(m_logic ? m_logic->urlList() : QStringList(),
                                     m_logic ? m_logic->initialPage() : 0, Qt::black, parent);
        connect(g, &PreviewGallery::pageChanged, this, [this](int page) {
            if (m_logic)
                m_logic->onPageChanged(page);
        });
        return g;
    });
    bl->addWidget(m_gallery, 1);
    bl->addSpacing(Wi(15));
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(14));
    auto add = [&](const QString& label, bool theme, void (ExtractPhotosPreviewLogic::*action)()) {
        auto* b =
            new UiButton(label, theme ? UiButtonStyle::themeButtonStyle() : UiButtonStyle::whiteButtonStyle(),
                         theme ? UiTextStyles::textWhite15MediumStyle()
                               : UiTextStyles::textBlack15MediumStyle().copyWith(QColor(Qt::black)),
                         body);
        b->setObjectName(QStringLiteral("button:") + label);
        b->setFixedHeight(Wi(48));
        // As on the desktop page, the controller is tested at click time, not when the button is
        // made.
        connect(b, &QAbstractButton::clicked, this, [this, action] {
            if (m_logic)
                (m_logic.data()->*action)();
        });
        row->addWidget(b, 1);
    };
    // The choice rests on the count alone here; state.type is not consulted. Both buttons are
    // added with stretch 1 and share the row's width.
    if (count > 1) {
        add(QStringLiteral("保存单张"), false, &ExtractPhotosPreviewLogic::onSave);
        add(QStringLiteral("保存全部"), true, &ExtractPhotosPreviewLogic::onSaveAllTap);
    } else {
        add(QStringLiteral("保存图片"), true, &ExtractPhotosPreviewLogic::onSave);
    }
    bl->addLayout(row);
    a.body = body;
    auto* scaffold = new UiScaffold(std::move(a), this);
    col->addWidget(scaffold);
    // The scaffold creates the title label itself, so it is fetched from the app bar by type: the
    // first UiLabel found there. Without an app bar it stays null and titleText() returns an empty
    // string.
    m_title = scaffold->appBarWidget() ? scaffold->appBarWidget()->findChild<UiLabel*>() : nullptr;
}

ExtractPhotosPreviewLogic* ExtractPhotosPreviewDesktopPage::previewLogic() const {
    return m_logic;
}

// Null until build() has made the gallery.
PreviewGallery* ExtractPhotosPreviewDesktopPage::gallery() const {
    return m_gallery;
}

// Null with fewer than two pictures, as is rightArrow(), because build() then makes no arrows.
QAbstractButton* ExtractPhotosPreviewDesktopPage::leftArrow() const {
    return m_left;
}

QAbstractButton* ExtractPhotosPreviewDesktopPage::rightArrow() const {
    return m_right;
}

ExtractPhotosPreviewLogic* ExtractPhotosPreviewPage::previewLogic() const {
    return m_logic;
}

PreviewGallery* ExtractPhotosPreviewPage::gallery() const {
    return m_gallery;
}
