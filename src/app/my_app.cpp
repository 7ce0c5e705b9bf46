#include "app/my_app.h"

#include "app/app_pages.h"
#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "common/global/global.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "common/router/app_routes.h"
#include "common/router/router.h"
#include "common/utils/image_util.h"
#include "page/debug/debug_gallery_page.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/app_style.h"
#include "widget/crop/crop_image_page.h"
#include "widget/dialog/common/app_dialogs.h"
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/video/qt_video_editor_controller.h"
#include "widget/files/native_file_dialogs.h"
#include <QCoroFuture>
#include <QPromise>
#include <QShortcut>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextEdit>
#include <QTimer>
#include <cmath>

MyApp::MyApp(QWidget* parent)
    : QWidget(parent) {
    setWindowTitle(QStringLiteral("Mivora"));
    setMinimumSize(640, 406);
    resize(kDesignWidth, kDesignHeight);
    m_lastSize = size();
    ScreenUtil::instance().setLogicalSize(QSizeF(size()));

    // the theme follows the system's light or dark look, also while running, and the session's colour
    applyTheme(true);
    if (!qobject_cast<AppStyle*>(QApplication::style()))
        QApplication::setStyle(new AppStyle);
    if (auto* bloc = Get::find<GlobalBloc>())
        bloc->state().themeColor.listen(this, [this] { applyTheme(false); });

    m_router = new Router(AppPages::pages(), this);
    m_router->setGeometry(rect());
    m_overlays = new OverlayHost(this);
    // dialogs show over their own page only
    connect(m_router, &Router::routeChanged, m_overlays,
            [this] { m_overlays->setTopPage(m_router->currentPage()); });
    m_router->offAllNamed(AppRoutes::tabBarPage.path);

    // The network layer reaches toasts, the loading overlay and navigation through these.
    QPointer<MyApp> self(this);
    UiHooks::currentRoute = [self] { return self ? self->m_router->currentRoute() : QString(); };
    UiHooks::showToast = [self](const QString& text) {
        if (self)
            self->m_overlays->showToast(text);
    };
    UiHooks::showErrorToast = [self](const QString& text) {
        if (self)
            self->m_overlays->showErrorToast(text);
    };
    UiHooks::showLoading = [self] {
        if (self)
            self->m_overlays->showLoading();
    };
    UiHooks::dismissLoading = [self] {
        if (self)
            self->m_overlays->dismissLoading();
    };
    UiHooks::offNamedUntil = [self](const QString& name, const QString& untilName) {
        if (!self)
            return;
        self->m_router->until([untilName](const QString& route) { return route == untilName; });
        self->m_router->toNamed(name);
    };
    // The version check opens its dialog through this hook.
    AppDesktopUpdateDialog::installHook();
    // The core's crop utility opens the crop page through this hook.
    ImageUtil::openCropPage = [](QString path,
                                 std::optional<double> radio) -> QCoro::Task<std::optional<QByteArray>> {
        auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
        QFuture<std::optional<QByteArray>> future = promise->future();
        promise->start();
        CropImagePage::open(path, radio, [promise](std::optional<QByteArray> bytes) {
            promise->addResult(std::move(bytes));
            promise->finish();
        });
        co_return co_await future;
    };

    NativeFileDialogs::install();
    // Editors play their video elements through QtMultimedia.
    DynamicBoxActions::defaultVideoControllerFactory = QtVideoEditorController::factory();

    qApp->installEventFilter(this);
#ifndef NDEBUG
    enableGallery(false);
#endif
}

bool MyApp::galleryRequested(const QStringList& arguments) {
    return arguments.mid(1).contains(QStringLiteral("--gallery"));
}

void MyApp::enableGallery(bool openNow) {
    if (!m_galleryEnabled) {
        m_galleryEnabled = true;
        // the style and control gallery, for comparing the looks by eye and for reaching the
        // phone-layout pages, which no desktop entry opens
        auto* gallery = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+G")), this);
        connect(gallery, &QShortcut::activated, this, [] { DebugGalleryPage::open(); });
    }
    if (openNow) {
        // after the first show, so the gallery takes the window's size
        QTimer::singleShot(0, this, [this] {
            if (m_overlays && !m_overlays->isShowing(QStringLiteral("debugGallery")))
                DebugGalleryPage::open();
        });
    }
}

QSize MyApp::correctedSize(const QSize& from, const QSize& to) {
    const int dw = std::abs(to.width() - from.width());
    const int dh = std::abs(to.height() - from.height());
    QSize out;
    if (dw * kDesignHeight >= dh * kDesignWidth)
        out = QSize(to.width(), qRound(to.width() / kAspectRatio));
    else
        out = QSize(qRound(to.height() * kAspectRatio), to.height());
    if (out.width() < 640 || out.height() < 406)
        out = QSize(640, 406);
    return out;
}

void MyApp::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QSize now = e->size();
    if (m_router)
        m_router->setGeometry(rect());
    ScreenUtil::instance().setLogicalSize(QSizeF(now));

    if (!m_correcting && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        const QSize want = correctedSize(m_lastSize, now);
        if (std::abs(want.width() - now.width()) > 1 || std::abs(want.height() - now.height()) > 1) {
            // Qt has no aspect lock: fix the size once the window manager is done with this one
            QTimer::singleShot(0, this, [this, want] {
                m_correcting = true;
                resize(want);
                m_correcting = false;
                m_lastSize = size();
            });
            return;
        }
    }
    m_lastSize = now;
}

void MyApp::applyTheme(bool force) {
    // our palette sets a few roles only: window and text colours still come from the system
    const ThemeData next = ThemeConfig::themeData(ThemeConfig::platformIsDark(QGuiApplication::palette()));
    const ThemeData& now = ThemeConfig::inForce();
    if (!force && next.dark == now.dark && next.swatch == now.swatch)
        return;
    ThemeConfig::install(next);
}

bool MyApp::eventFilter(QObject* watched, QEvent* e) {
    if (watched == qApp && e->type() == QEvent::ApplicationPaletteChange)
        applyTheme(false); // a system switch between light and dark
    // a tap outside a text field takes the keyboard focus away
    if (e->type() == QEvent::MouseButtonPress) {
        QWidget* focus = QApplication::focusWidget();
        auto* target = qobject_cast<QWidget*>(watched);
        const bool isText =
            focus && (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                      qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus));
        if (isText && target && target != focus && !focus->isAncestorOf(target) &&
            !target->isAncestorOf(focus) && isAncestorOf(target))
            focus->clearFocus();
    }
    return QWidget::eventFilter(watched, e);
}
