#pragma once
// What the account menu and the profile dialog do, apart from their widgets.
#include "common/base/logic.h"
#include "common/utils/json_util.h"
#include "model/user/user_model_entity.h"

#include <QCoro/QCoroTask>

namespace UserInfoText {
// "匿名用户" for an absent or empty nickname.
QString nickname(const UserModelEntity& user);
// The phone between full-width brackets (empty brackets without a phone).
QString phoneInBrackets(const UserModelEntity& user);
} // namespace UserInfoText

namespace AccountMenuActions {
// Clears the cache folder off the interface thread; "清理成功" only when every file went.
QCoro::Task<QString> clearCache(QString dir);
} // namespace AccountMenuActions

// The profile dialog's picture picking and upload; tests replace them. The profile changes go
// through the user provider.
struct ProfileActions {
    // the picked file's path, or empty when nothing was chosen
    std::function<QCoro::Task<QString>()> pickImage;
    // uploads as an avatar; the object key, or nothing on failure
    std::function<QCoro::Task<std::optional<QString>>(QString path, std::function<void(qint64, qint64)>)>
        upload;
    static ProfileActions real();
};

class DesktopUserInfoSettingLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kNicknameMaxLength = 20;

    explicit DesktopUserInfoSettingLogic(ProfileActions services = ProfileActions::real());

    // initState: the current user's nickname and avatar
    QString nickname;
    QString avatarUrl;
    bool isShowSave = false;
    bool isHover = false;

    void onClose() override { m_closed = true; }

    void onChanged(const QString& text);
    QCoro::Task<void> saveNickName();
    QCoro::Task<void> willPresentPhotos();
    bool hasPhone() const;
    QString phone() const;

    // The upload's progress, 0..1.
    std::function<void(double)> onProgress;

private:
    ProfileActions m_services;
    bool m_closed = false;
};
