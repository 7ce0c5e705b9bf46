/*
 * Runs the account-closing flow: a tap checks the consent tick, asks for consent if it is missing,
 * asks for a last confirmation, then calls the service and logs out. Dialogs and navigation come
 * in from outside, and a dialog function that is not set is skipped. The dialog callbacks hold a
 * QPointer, because the page and this object can go while a dialog is open.
 */
#include "page/tabbar/tabbar_mine/close_account/close_account_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "common/router/app_routes.h"
#include "page/agreement/agreements_logic.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

CloseAccountLogic::CloseAccountLogic(MineActions services, MineNavigator navigator,
                                     CloseAccountDialogs dialogs)
    : m_services(std::move(services))
    , m_navigator(std::move(navigator))
    , m_dialogs(std::move(dialogs)) {}

void CloseAccountLogic::toggleAgree() {
    state.isAgree.set(!state.isAgree());
}

void CloseAccountLogic::didTap() {
    if (state.isAgree()) {
        presentDialog();
        return;
    }
    QPointer<CloseAccountLogic> self(this);
    if (m_dialogs.presentAgreement)
        m_dialogs.presentAgreement(
            [self] {
                if (self)
                    startDetached(self->agreeThenConfirm(), QStringLiteral("close account: consent"));
            },
            [self] {
                if (self)
                    self->toAgreement();
            });
}

QCoro::Task<void> CloseAccountLogic::agreeThenConfirm() {
    QPointer<CloseAccountLogic> self(this);
    state.isAgree.set(true);
    // the consent dialog closes right after its callback; the confirm dialog follows it
    co_await QCoro::sleepFor(std::chrono::milliseconds(kConfirmDelayMs));
    // self is tested first because m_closed is a member and may only be read while the object
    // exists.
    if (!self || m_closed)
        co_return;
    presentDialog();
}

void CloseAccountLogic::presentDialog() {
    QPointer<CloseAccountLogic> self(this);
    if (m_dialogs.presentConfirm)
        m_dialogs.presentConfirm([self] {
            if (self)
                startDetached(self->exit(), QStringLiteral("close account"));
        });
}

void CloseAccountLogic::toAgreement() {
    m_navigator.open(AppRoutes::agreementsPage.path,
                     QVariant::fromValue(AgreementsType::closeAccountAgreementType));
}

QCoro::Task<void> CloseAccountLogic::exit() {
    // Copied into the coroutine frame so the steps after the awaits touch no member of this
    // object, which may be gone by then.
    const MineNavigator navigator = m_navigator;
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    if (bloc && bloc->isLogin()) {
        // only a closing the service accepted ends the session; a refusal shows its message
        UiHooks::loading();
        const bool closed = co_await api::call(&ApiUserProvider::closeAccount);
        UiHooks::dismiss();
        if (!closed)
            co_return;
        if (GlobalBloc* still = Get::find<GlobalBloc>())
            co_await still->logout();
    }
    // Reached without a request when nobody is logged in; a refused closing has returned above and
    // stays on the page.
    if (navigator.backToMain)
        navigator.backToMain();
}
