/*
 * Holds the built-in texts and finds the one for a key. The tables are fixed once built; the only
 * thing that changes is the current locale, which the one-argument tr() reads at each call. A
 * lookup goes from the exact locale to a related one, then to the fallback, and moves on whenever
 * a table lacks the key, not just when a locale has no table. A missing translation therefore
 * never fails; at worst the caller gets the key back.
 */
#include "res/strings.h"

namespace {
// Shared by the whole process and not locked. Until setCurrentLocale() is called, lookups use
// zh_CN.
QString g_locale = QStringLiteral("zh_CN");

// Walks the table from the front, so if a key were listed twice the first entry would win. The
// result points into the table itself and stays valid because the tables are static and constant;
// null means the key is not there.
const QString* findIn(const Strings::Table& t, const QString& key) {
    for (const auto& [k, v] : t)
        if (k == key)
            return &v;
    return nullptr;
}
} // namespace

QString Strings::currentLocale() {
    return g_locale;
}
// Takes any name without checking it, since tr() copes with a locale that has no table. Nobody is
// notified: texts already fetched stay in the old language until they are asked for again.
void Strings::setCurrentLocale(const QString& locale) {
    g_locale = locale;
}

// Built on the first call and then shared by reference. The tables need not hold the same keys:
// chatHintName, inputEmpty, inputHint and export are in zh_CN only. Error codes are text keys such
// as "404", so a number has to be turned into a string before the lookup.
const std::map<QString, Strings::Table>& Strings::keys() {
    static const std::map<QString, Table> k{
        {QStringLiteral("zh_CN"),
         {
             {"warm_prompt", "温馨提示"},
             {"agreement_content1", "请您在阅读本产品之前仔细阅读"},
             {"agreement_content2", "《用户协议》"},
             {"agreement_content3", "与"},
             {"agreement_content4", "《隐私协议》"},
             {"agreement_content5", "我们非常尊重并保护用户的合法权益与个人数据。本协议（文末附隐私政策）是您"
                                    "与本产品提供方之间的完整协议，"
                                    "约束您对本产品的使用。未成年人请在监护人陪同下阅读。若您不接受本协议的全"
                                    "部条款，请勿使用本产品。"},
             {"disagree", "不同意"},
             {"agree", "同意"},
             {"jump_count", "跳过 "},
             {"dataParsingException", "数据解析异常..."},
             {"errorCode", "错误码"},
             {"400", "请求语法错误"},
             {"401", "没有权限"},
             {"403", "服务器拒绝执行"},
             {"404", "无法连接服务器"},
             {"405", "请求方法被禁止"},
             {"422", "参数错误"},
             {"500", "服务器内部错误"},
             {"502", "无效的请求"},
             {"503", "服务器异常"},
             {"505", "不支持HTTP协议请求"},
             {"unknownError", "未知错误"},
             {"requestCancel", "请求取消"},
             {"sendTimeout", "请求超时"},
             {"receiveTimeout", "响应超时"},
             {"connectionTimeout", "连接超时"},
             {"networkConnectionException", "网络连接异常,请检查网络！"},
             {"noPermission", "缺少必要权限！"},
             {"cancel", "取消"},
             {"confirm", "确认"},
             {"delete", "删除"},
             {"loading", "加载中..."},
             {"downloading...", "下载中..."},
             {"uploading...", "正在上传..."},
             {"downloadFail", "下载失败"},
             {"downloadSuccess", "下载成功"},
             {"imgSaveFail", "图片保存失败"},
             {"imgSaveSuccess", "图片保存成功"},
             {"login", "登录"},
             {"register", "注册"},
             {"sendSms", "发送验证码"},
             {"userRefusedAuthorization", "用户拒绝授权"},
             {"userCancelAuthorization", "用户取消授权"},
             {"home", "首页"},
             {"chatHintName", "对方昵称/群聊名称"},
             {"inputEmpty", "请输入内容！"},
             {"inputHint", "请输入"},
             {"export", "导出"},
             {"send", "发送"},
             {"change", "修改"},
         }},
        {QStringLiteral("en_US"),
         {
             {"warm_prompt", "Warm Prompt"},
             {"agreement_content1", "Please read the agreement carefully before reading this product"},
             {"agreement_content2", "《user agreement》"},
             {"agreement_content3", "And"},
             {"agreement_content4", "《Privacy agreement》"},
             {"agreement_content5", "We respect and protect the lawful rights and personal data of our "
                                    "users. This agreement (with the "
                                    "privacy policy at its end) is the complete agreement between you and "
                                    "the provider of this product "
                                    "and governs your use of it. Minors should read it together with a "
                                    "guardian. If you do not accept "
                                    "every term of this agreement, please do not use this product."},
             {"disagree", "Disagree"},
             {"agree", "Agree"},
             {"jump_count", "Jump "},
             {"dataParsingException", "data parsing exception..."},
             {"errorCode", "errorCode"},
             {"400", "Request syntax error"},
             {"401", "do not have permission"},
             {"403", "Server rejects execution"},
             {"404", "Unable to connect to server"},
             {"405", "The request method is disabled"},
             {"422", "parameter error"},
             {"500", "Server internal error"},
             {"502", "Invalid request"},
             {"503", "Server exception"},
             {"505", "HTTP requests are not supported"},
             {"unknownError", "unknown error"},
             {"requestCancel", "request cancel"},
             {"sendTimeout", "request timeout"},
             {"receiveTimeout", "receive timeout"},
             {"connectionTimeout", "connection timeout"},
             {"networkConnectionException", "The network connection is abnormal, please check the network!"},
             {"noPermission", "noPermission"},
             {"cancel", "cancel"},
             {"confirm", "confirm"},
             {"delete", "delete"},
             {"loading", "loading..."},
             {"downloading...", "downloading..."},
             {"uploading...", "uploading..."},
             {"downloadFail", "downloadFail"},
             {"downloadSuccess", "downloadSuccess"},
             {"imgSaveFail", "imgSaveFail"},
             {"imgSaveSuccess", "imgSaveSuccess"},
             {"login", "login"},
             {"register", "register"},
             {"sendSms", "sendSms"},
             {"userRefusedAuthorization", "User Refused Authorization"},
             {"userCancelAuthorization", "User Cancel Authorization"},
             {"home", "home"},
             {"send", "send"},
             {"change", "change"},
         }},
    };
    return k;
}

// The locale is read now, and the returned text doesn't follow a later change.
QString Strings::tr(const QString& key) {
    return tr(key, g_locale);
}

// Three examples: "export" for zh_TW finds no table of that name and gets 导出 from zh_CN; "agree"
// for fr_FR has no related table and gets "Agree" from en_US; "export" for en_US is in no table it
// may use and comes back as "export".
QString Strings::tr(const QString& key, const QString& locale) {
    const auto& all = keys();
    if (auto it = all.find(locale); it != all.end())
        if (const QString* v = findIn(it->second, key))
            return *v;
    // another table of the same language (zh_TW → zh_CN)
    const QString lang = locale.section('_', 0, 0);
    // The map is sorted by name, so with several tables of one language the first by name that
    // holds the key supplies the text.
    for (const auto& [name, table] : all) {
        // Skips the locale's own table, which has just been searched, and those whose part before
        // the first underscore differs.
        if (name == locale || name.section('_', 0, 0) != lang)
            continue;
        if (const QString* v = findIn(table, key))
            return *v;
    }
    // For en_US this searches the same table a second time and again finds nothing, which changes
    // no result.
    if (auto it = all.find(fallbackLocale()); it != all.end())
        if (const QString* v = findIn(it->second, key))
            return *v;
    // An unknown key shows up as itself, which also makes a missing entry visible on screen.
    return key;
}
