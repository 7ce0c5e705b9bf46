#pragma once
// Controllers of the phone-layout profile page ("编辑资料") and of its text edit page.
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "model/user/user_model_entity.h"
#include "page/tabbar/tabbar_mine/mine_actions.h"

#include <QMetaType>

// Which text of the profile the text edit page changes; its route argument.
enum class TextEditType { nickname, signature, wechat };
Q_DECLARE_METATYPE(TextEditType)

class UserInfoEditLogic : public Logic {
    Q_OBJECT
public:
    explicit UserInfoEditLogic(MineActions services = MineActions::real(), MineNavigator navigator = {});

    void onClose() override { m_closed = true; }

    static UserModelEntity user();

    // pick, square crop, upload, store; awaitable for tests
    QCoro::Task<void> willPresentPhotos();
    void toSetNickNamePage();
    void toSetSignaturePage();
    void toSetPhonePage();

    // the upload's progress, 0..1
    std::function<void(double)> onProgress;

private:
    MineActions m_services;
    MineNavigator m_navigator;
    bool m_closed = false;
};

struct UserInfoTextEditState {
    // nothing when the route argument is missing or of another kind: the page stays empty
    std::optional<TextEditType> type;
    // the field holds text
    Rx<bool> isSubmitEnable{false};
    QString text;

    QString getTitle() const;
    QString getTitle2() const;
    QString getPlaceholderValue() const;
};

class UserInfoTextEditLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 20;

    UserInfoTextEditLogic(QVariant argument = {}, MineActions services = MineActions::real(),
                          MineNavigator navigator = {});

    UserInfoTextEditState state;

    void onInit() override;
    void onClose() override { m_closed = true; }

    // the field changed; longer texts are cut to kMaxLength
    void setText(const QString& text);
    // "确定"; does nothing on an empty field; awaitable for tests
    QCoro::Task<void> onSubmit();

Q_SIGNALS:
    void unFocusRequested();

private:
    QVariant m_argument;
    MineActions m_services;
    MineNavigator m_navigator;
    bool m_closed = false;
};
