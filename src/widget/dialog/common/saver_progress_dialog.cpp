/*
 * Shows the progress of a long task in a fixed-size box, with its state held by a
 * SaverProgressLogic registered under the dialog's tag. The task finds that controller with
 * logicOf() and changes its values; a change rebuilds the content, and build() picks a spinner, a
 * percentage figure or a result circle from phase(). The destructor takes the controller out of
 * the registry, so it must not be kept beyond the dialog without a guard.
 */
#include "widget/dialog/common/saver_progress_dialog.h"

#include "common/base/get.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/saver_progress_painter.h"
#include "widget/dialog_route.h"
#include "widget/ui_assets.h"
#include "widget/ui_box.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"
#include "widget/ui_spinner.h"

#include <QPainter>
#include <QPainterPath>
#include <QUuid>
#include <QVBoxLayout>

// The percentage figure with its text, or the result circle.
class SaverProgressFigure : public QWidget {
public:
    // Takes the phase and progress as fixed values: a change reaches the screen through a new
    // figure made by the next build, not through a setter.
    SaverProgressFigure(SaverProgressLogic::Phase phase, double progress, QWidget* parent)
        : QWidget(parent)
        , m_phase(phase)
        , m_progress(progress) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_phase == SaverProgressLogic::Phase::percentage) {
            // the stroke is centred on the square's edge: half of it lies outside the square
            const double m = W(3);
            p.save();
            // The painter draws its square from the origin, so the origin moves in by the margin.
            // In a figure of 76 units, a margin of 3 leaves a square of 70, and the stroke of 6
            // then just reaches the widget's edge.
            p.translate(m, m);
            SaverProgressPainter(m_progress).paint(p, std::min(width(), height()) - 2 * m);
            p.restore();
            const TextStyle st = UiTextStyles::textBlack16MediumStyle();
            p.setFont(st.toFont(font()));
            p.setPen(st.color);
            p.drawText(rect(), Qt::AlignCenter, SaverProgressLogic::percentText(m_progress));
            return;
        }
        // Anything that is not a failure is drawn as a success here; build() does not use this
        // figure for the spinner phase.
        const bool failed = m_phase == SaverProgressLogic::Phase::failed;
        const double d = W(58);
        const QRectF circle((width() - d) / 2, (height() - d) / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(failed ? QColor(0xFF, 0x52, 0x52) : ThemeConfig::primaryColor());
        p.drawEllipse(circle);
        // a white icon of W(30)
        const double s = W(30);
        const QRectF icon(circle.center().x() - s / 2, circle.center().y() - s / 2, s, s);
        QPainterPath path;
        if (failed) {
            // The cross keeps a fifth of the icon free on each side: an icon of 30 units gets a
            // cross 18 wide.
            const QRectF c = icon.adjusted(s * 0.2, s * 0.2, -s * 0.2, -s * 0.2);
            path.moveTo(c.topLeft());
            path.lineTo(c.bottomRight());
            path.moveTo(c.topRight());
            path.lineTo(c.bottomLeft());
        } else {
            // The tick is given in fractions of the icon, so it scales with it. For a side of 30
            // it runs from (4.5, 15.6) down to (12, 22.8) and up to (25.8, 8.4).
            path.moveTo(icon.left() + s * 0.15, icon.top() + s * 0.52);
            path.lineTo(icon.left() + s * 0.4, icon.top() + s * 0.76);
            path.lineTo(icon.left() + s * 0.86, icon.top() + s * 0.28);
        }
        p.setPen(QPen(Qt::white, W(3.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

private:
    SaverProgressLogic::Phase m_phase;
    double m_progress;
};

SaverProgressDialog::SaverProgressDialog(QString tag, QWidget* parent)
    : Page(parent)
    , m_tag(std::move(tag)) {
    // The registration uses m_tag, since the tag parameter has already been moved from. It comes
    // before rebuild() because build() does nothing without a controller.
    m_logic = &Get::put<SaverProgressLogic>(std::make_unique<SaverProgressLogic>(), m_tag);
    m_logic->listenAll(this, [this] { rebuild(); });
    rebuild();
}

// The pointer is null if the controller was destroyed earlier, and then there is nothing to
// remove.
SaverProgressDialog::~SaverProgressDialog() {
    // only our own controller: a later dialog with the same tag keeps its one
    if (m_logic)
        Get::removeInstance(m_logic.data());
}

QString SaverProgressDialog::newTag() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Looks at the panel that is showing under the tag, not at the registry. A panel of another type
// fails the cast and gives null, just as a missing host does.
SaverProgressLogic* SaverProgressDialog::logicOf(const QString& tag) {
    OverlayHost* host = OverlayHost::instance();
    auto* dialog = host ? qobject_cast<SaverProgressDialog*>(host->panelOf(tag)) : nullptr;
    return dialog ? dialog->logic() : nullptr;
}

// The builder captures local variables by reference, so it may run only while open() is still
// executing. The guard gives the caller null if no dialog was made or it is already gone.
SaverProgressDialog* SaverProgressDialog::show(const QString& tag, std::function<void()> onClosed) {
    QPointer<SaverProgressDialog> guard;
    OverlayOptions o = DialogRoute::defaults();
    o.onDismissed = std::move(onClosed);
    o.tag = tag; // so the task that opened it can close it by its tag
    // the controller lives in the dialog's own scope and goes with it
    DialogRoute::open(
        [&] {
            auto* d = new SaverProgressDialog(tag);
            guard = d;
            return d;
        },
        {}, o);
    return guard;
}

QString SaverProgressDialog::shownTitle() const {
    return m_logic ? m_logic->shownTitle() : QString();
}
QString SaverProgressDialog::shownSubtitle() const {
    return m_logic ? m_logic->shownSubtitle() : QString();
}

void SaverProgressDialog::build() {
    if (!m_logic)
        return;
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(Wi(52), 0, Wi(52), 0);
    auto* box = new UiBox(UiDecorations::whiteRound8(), this);
    box->setFixedSize(Wi(293), Wi(253));
    outer->addWidget(box);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addSpacing(Wi(23));
    col->addWidget(new UiLabel(shownTitle(), UiTextStyles::textBlack16MediumStyle(), box), 0,
                   Qt::AlignHCenter);
    col->addSpacing(Wi(5));
    col->addWidget(new UiLabel(shownSubtitle(), UiTextStyles::hint12Style(), box), 0, Qt::AlignHCenter);
    // The indicator is 3 units larger on each side than the square of 70, so the gap above is
    // shortened by the same 3 and the square still starts 38 below the subtitle.
    col->addSpacing(Wi(38) - Wi(3)); // the indicator box keeps room for its stroke
    const auto phase = m_logic->phase();
    QWidget* indicator = nullptr;
    if (phase == SaverProgressLogic::Phase::spinner) {
        indicator = new QWidget(box);
        auto* l = new QVBoxLayout(indicator);
        l->setContentsMargins(0, 0, 0, 0);
        auto* spin = new UiSpinner(ThemeConfig::primaryColor(), W(4), indicator);
        spin->setObjectName(QStringLiteral("spinner"));
        spin->setFixedSize(Wi(58), Wi(58));
        l->addWidget(spin, 0, Qt::AlignCenter);
    } else {
        indicator = new SaverProgressFigure(phase, m_logic->progress(), box);
    }
    // Both kinds of indicator get the same outer size, so the content does not jump when the phase
    // changes.
    indicator->setFixedSize(Wi(70) + 2 * Wi(3), Wi(70) + 2 * Wi(3));
    col->addWidget(indicator, 0, Qt::AlignHCenter);
    col->addStretch(1);

    UiLoadImage::Args icon;
    icon.url = QString::fromLatin1(UiAssets::kIconClose);
    icon.loadType = LoadType::svg;
    icon.width = W(18) * 0.6; // the glyph inside an 18-unit icon box
    icon.height = W(18) * 0.6;
    icon.color = QColor(0x64, 0x64, 0x64);
    // Padding makes up for the smaller glyph: 10.8 + 2 × (3.6 + 8) = 34, the same as an icon box
    // of 18 with 8 around it.
    const double pad = W(18) * 0.2 + W(8);
    auto* close = new UiIconButton(icon, QMarginsF(pad, pad, pad, pad), box);
    close->setObjectName(QStringLiteral("close"));
    close->adjustSize();
    close->resize(close->sizeHint());
    // The button is outside the column layout and is placed by hand in the top right corner. It
    // needs its final size first, and the box already has its own from setFixedSize().
    close->move(box->width() - close->width(), 0);
    connect(close, &QAbstractButton::clicked, this, [] { DialogRoute::back(); });

    outer->setSizeConstraint(QLayout::SetFixedSize); // the dialog takes the size of its content
}
