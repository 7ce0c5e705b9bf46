#pragma once
// The small pieces the detail page's post, comment rows and reply bar share.
#include "page/tabbar/tabbar_community/model/user.h"

#include <QLabel>

#include <functional>
#include <optional>

class UiLoadImage;

namespace CommentDetailParts {
extern const QString kAnonAvatar;
extern const QString kAnonTag;
extern const QString kAvatarPlaceholder;

// The user's avatar (or the anonymous one) at side, transparent to the mouse; cropped asks for a
// square thumbnail.
UiLoadImage* avatar(bool anonymous, const std::optional<User>& user, double side, bool cropped,
                    QWidget* parent);
// Plain text in font and colour, transparent to the mouse.
QLabel* text(const QString& text, const QFont& font, const QColor& colour, QWidget* parent);
} // namespace CommentDetailParts

// A widget whose whole rectangle takes the tap: presses stop here, a left release inside runs onTap.
template <class Base> class CommentDetailTappable : public Base {
public:
    explicit CommentDetailTappable(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> m_onTap;
};

// An area (holding a layout or pictures) that takes the tap, optionally filled with rounded corners.
class CommentDetailTapArea : public CommentDetailTappable<QWidget> {
public:
    explicit CommentDetailTapArea(std::function<void()> onTap, QWidget* parent = nullptr,
                                  std::optional<QColor> fill = std::nullopt, double radius = 0);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<QColor> m_fill;
    double m_radius;
};

// A plain-text label that takes the tap.
class CommentDetailTap : public CommentDetailTappable<QLabel> {
public:
    CommentDetailTap(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr);
};

namespace CommentDetailParts {
// The scroll's content "content" of a page over a field: a tap on it runs onTap (it closes the
// panels), under the arrow cursor.
CommentDetailTapArea* contentHost(std::function<void()> onTap, QWidget* parent);
} // namespace CommentDetailParts
