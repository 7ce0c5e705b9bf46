/*
 * Builds one row button per entry of the logic's rows, each showing an icon and a text with either
 * an unbound label or the bound account's nickname and avatar. The constructor attaches the logic
 * before rebuild(), because build() returns early without it. A row's appearance comes from its
 * summary at build time, while its click handler reads the summary again and passes the tap to the
 * logic only when the row is unbound.
 */
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_account_manager_page.h"

#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_account_manager_logic.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_row_button.h"
#include "res/screen_util.h"
#include "widget/page_parts.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
const QColor kPlatformOverviewText = QColor::fromRgb(0x33, 0x33, 0x33);

QWidget* overviewIcon(const QString& asset, QWidget* parent) {
    UiLoadImage::Args a;
    a.url = asset;
    a.loadType = LoadType::svg;
    a.width = W(34);
    a.height = W(34);
    a.placeholder = QString();
    return new UiLoadImage(a, parent);
}
} // namespace

void PlatformAccountManagerBinding::dependencies() {
    // Keeps a logic that is already registered, so its loaded summaries are not thrown away.
    if (!Get::isRegistered<PlatformAccountManagerLogic>())
        Get::put<PlatformAccountManagerLogic>(std::make_unique<PlatformAccountManagerLogic>());
}

PlatformAccountManagerPage::PlatformAccountManagerPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("PlatformAccountManagerPage"));
    m_logic = logicAs<PlatformAccountManagerLogic>();
    if (!m_logic)
        m_logic = &Get::put<PlatformAccountManagerLogic>(std::make_unique<PlatformAccountManagerLogic>());
    setLogic(m_logic);
    rebuild();
}

QList<PlatformRowButton*> PlatformAccountManagerPage::rows() const {
    return PlatformRowButton::rowsOf(this);
}

void PlatformAccountManagerPage::build() {
    if (!m_logic)
        return;
    QPointer<PlatformAccountManagerLogic> guard(m_logic);
    const PlatformAccountManagerState& st = m_logic->state;
    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col, QMargins(Wi(16), Wi(12), Wi(16), Wi(12)));
    const int count = static_cast<int>(st.rows.size());
    for (int i = 0; i < count; ++i) {
        // Separators go between rows only, so one row gets none and three rows get two.
        if (i > 0)
            col->addWidget(PlatformRowButton::separator(body));
        const PlatformAccountRow& item = st.rows[size_t(i)];
        // Before the first reply this is {}, so the row is drawn as unbound.
        const Json summary = m_logic->summaryAt(i);
        const bool bound = PlatformAccountManagerLogic::isBound(summary);
        auto* row = new PlatformRowButton(PlatformRowButton::overviewCorners(i, count),
                                          QMargins(14, 12, 16, 12), body);
        row->setObjectName(QStringLiteral("row%1").arg(i));
        row->setCursor(bound ? Qt::ArrowCursor : Qt::PointingHandCursor);
        QHBoxLayout* l = row->row();
        l->addWidget(overviewIcon(item.image, row));
        l->addSpacing(Wi(12));
        l->addWidget(new UiLabel(item.text, TextStyle{kPlatformOverviewText, sp(14), 400, {}}, row));
        l->addSpacing(Wi(12));
        if (!bound) {
            l->addStretch(1);
            auto* status =
                new UiLabel(QStringLiteral("未绑定"), TextStyle{kPlatformOverviewText, sp(14), 400, {}}, row);
            status->setObjectName(QStringLiteral("status"));
            l->addWidget(status);
        } else {
            const Json* nick = json::find(summary, "nickname");
            const Json* avatar = json::find(summary, "avatarUrl");
            // A missing or non-string nickname becomes an empty string; reading another JSON type
            // as a string would throw.
            const QString nickname =
                nick && nick->is_string() ? QString::fromStdString(nick->get<std::string>()) : QString();
            // plain text, one line: the name is the platform's
            auto* name = new UiLabel(nickname, TextStyle{kPlatformOverviewText, sp(14), 400, {}}, row);
            name->setObjectName(QStringLiteral("status"));
            name->setTextFormat(Qt::PlainText);
            name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The ignored width hint keeps a long name from widening the row; the label instead
            // fills what its stretch factor of 1 gives it.
            name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // A name wider than 180 design units is cut at its end with an ellipsis.
            name->setText(name->fontMetrics().elidedText(nickname, Qt::ElideRight, Wi(180)));
            l->addWidget(name, 1);
            l->addSpacing(Wi(8));
            UiLoadImage::Args a;
            a.placeholder = QStringLiteral("assets/images/img/common/icon_avatar_placeholder2.png");
            // Only a non-empty string is used as the avatar's address; otherwise url and loadType
            // keep their defaults.
            if (avatar && avatar->is_string() && !avatar->get<std::string>().empty()) {
                a.url = QString::fromStdString(avatar->get<std::string>());
                a.loadType = LoadType::network;
            }
            a.width = W(34);
            a.height = W(34);
            // Half of the 34 side, which rounds the avatar to a circle.
            a.radius = W(17);
            a.fit = BoxFit::cover;
            l->addWidget(new UiLoadImage(a, row));
        }
        // The index is captured by value because i changes with the loop, and guard turns null if
        // the logic is destroyed before a click.
        connect(row, &QAbstractButton::clicked, this, [guard, i] {
            // a bound row's tap does nothing
            if (guard && !PlatformAccountManagerLogic::isBound(guard->summaryAt(i)))
                guard->didSelectedAtIndex(i);
        });
        col->addWidget(row);
    }
    // Takes up the spare height, so the rows stay together at the top.
    col->addStretch(1);

    UiScaffold::Args a;
    a.title = MineRoutes::platformAccountManagerPage.title;
    a.backgroundColor = QColor::fromRgb(0xF8, 0xF8, 0xFA);
    a.body = body;
    PageParts::fill(this, a);
}

PlatformAccountManagerLogic* PlatformAccountManagerPage::managerLogic() const {
    return m_logic;
}
