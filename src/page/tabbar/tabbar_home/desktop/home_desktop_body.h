#pragma once
// The bodies of the main window's content area, one per menu value, in the binding's order.
// Each page family adds its entry to HomeDesktopBodyTable::entries(): the menu value, the lazy
// controller (created on first lookup in the main window's scope, then kept as long as the main
// window) and the factory of its view.
#include "common/base/get.h"
#include "model/asset/tag_entity.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// What the main window asks of a body's controller. Bodies without search or groups keep the
// defaults.
class HomeDesktopBodyController {
public:
    virtual ~HomeDesktopBodyController() = default;
    // Back to the first page and reload, reading the page's own search fields.
    virtual void searchData() {}
    // Writes the text into the page's search fields (its text controller and reactive copy);
    // an empty text empties them.
    virtual void setSearchText(const QString& text) { (void)text; }
    // Reloads the statistics and group tabs of a cloud-space page.
    virtual void onRefreshGroup() {}
    // Makes tags the `child` list of the filter group at index (0 colour, 1 ratio, 2 style).
    virtual void setFilterTags(int index, const std::vector<TagEntity>& tags) {
        (void)index;
        (void)tags;
    }
};

struct HomeDesktopBody {
    using ControllerFactory = std::function<HomeDesktopBodyController*(Get::Scope* scope)>;
    using BodyFactory = std::function<QWidget*(QWidget* parent)>;

    QString value;                // menu value, e.g. "card"
    ControllerFactory controller; // may be empty (tool bodies)
    BodyFactory body;             // may be empty (tests)
    // Tool bodies: a change to another value builds a new panel instead of keeping the old one.
    bool keyedByValue = false;

    // Finds T in the scope (or above), else creates it there from args (its deps): one controller
    // per main window.
    template <class T, class... Args> static ControllerFactory lazy(Args... args) {
        return [args...](Get::Scope* scope) -> HomeDesktopBodyController* {
            if (T* found = Get::findIn<T>(scope))
                return found;
            return &Get::put<T>(std::make_unique<T>(args...), {}, scope);
        };
    }
};

// The table the binding hands to the main window (defined in the view layer, which knows the
// pages).
struct HomeDesktopBodyTable {
    static std::vector<HomeDesktopBody> entries();
};
