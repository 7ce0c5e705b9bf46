#pragma once
// One entry of the route table: name, binding (registers the page's controller), page builder,
// middlewares and transition.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

struct RouteSettings {
    QString name;
    QVariant arguments;
};

class GetMiddleware {
public:
    virtual ~GetMiddleware() = default;
    // A route to open instead of `route`, or nullopt to let it open.
    virtual std::optional<RouteSettings> redirect(const QString& route) = 0;
};

enum class Transition { defaultTransition, rightToLeft, downToUp, none };

struct GetPage {
    QString name;
    std::function<QWidget*()> page;
    std::function<void()> binding;
    std::vector<std::shared_ptr<GetMiddleware>> middlewares;
    Transition transition = Transition::defaultTransition;
};

// The login guard: visitors who open a guarded route get the login page, without the arguments.
class CheckLoginMiddleWare : public GetMiddleware {
public:
    explicit CheckLoginMiddleWare(QString loginRoute)
        : m_loginRoute(std::move(loginRoute)) {}
    std::optional<RouteSettings> redirect(const QString& route) override;

private:
    QString m_loginRoute;
};
