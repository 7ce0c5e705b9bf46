/*
 * Turns the command line into the fields of ServiceConfig and holds the help text. parse walks the
 * arguments once: help and the bare switches are handled first, then an option takes the argument
 * after it as its value. Numeric options go through toInt64, which applies the range given beside
 * the option name. Failures and --help end the same way, with false and a message that contains
 * usage(). Fields are written during the walk, so after a false result the config may be partly
 * changed.
 */
#include "service/service_config.h"

#include <charconv>

namespace mivora::service {

namespace {
// Accepts a plain decimal number that fills the whole text and lies within min and max, both
// included. from_chars skips no spaces and takes no plus sign, so " 60", "+60" and "60s" all fail;
// with "60s" the parse stops at the s and p falls short of the end. On failure out keeps its old
// value.
bool toInt64(const std::string& text, int64_t& out, int64_t min, int64_t max) {
    int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v < min || v > max)
        return false;
    out = v;
    return true;
}
} // namespace

// The defaults in this text are typed by hand and repeat the initialisers in the header, for
// example 604800 for 7 * 24 * 3600. A changed default has to be changed in both places.
std::string ServiceConfig::usage() {
    return "用法: mivora-service [--data 目录] [--port 端口] [--host 地址]\n"
           "  --data DIR              数据目录（默认在用户数据目录下）\n"
           "  --port N                端口，默认 8787；0 表示任选空闲端口\n"
           "  --host ADDR             监听地址，默认 127.0.0.1\n"
           "  --admin-phone PHONE     该手机号的账号获得 admin 角色\n"
           "  --token-lifetime SEC    登录令牌有效期（秒），默认 604800\n"
           "  --sms-interval SEC      同一手机号发送验证码的最小间隔（秒），默认 60\n"
           "  --code-lifetime SEC     验证码、换绑凭证、二维码的有效期（秒），默认 300\n"
           "  --sign-lifetime SEC     上传签名有效期（秒），默认 300\n"
           "  --max-body BYTES        JSON 请求体上限，默认 65536（保存作品等接口另有更大的上限）\n"
           "  --max-upload BYTES      上传文件上限，默认 2147483648\n"
           "  --latest-version V      版本检查返回的最新版本\n"
           "  --asset-quota BYTES     每个用户素材空间的容量，默认 1073741824\n"
           "  --template-quota N      每个用户作品空间可存的作品数，默认 200\n"
           "  --share-day SEC         分享码有效期按天计时每天的秒数，默认 86400\n"
           "  --sms-daily-limit N     同一手机号每天最多发送的验证码数，默认 10\n"
           "  --sms-per-minute N      同一客户端地址每分钟最多请求验证码的次数，默认 20\n"
           "  --threads N             工作线程数，默认 0（按本机核数决定）\n"
           "  --max-header-bytes N    请求行与请求头的总字节数上限，默认 16384\n"
           "  --max-header-lines N    请求头行数上限，默认 100\n"
           "  --head-timeout SEC      连接建立后须在此时间内发完请求头（秒），默认 10\n"
           "  --request-timeout SEC   连接建立后须在此时间内发完请求头和 JSON 请求体（秒），默认 30；\n"
           "                          上传文件在每个这样的时段内平均每秒至少须收到 1 KB\n"
           "  --max-gathered BYTES    所有正在接收的 JSON 请求体合计的字节数上限，默认 67108864\n"
           "  --max-connections-per-address N  同一客户端地址未发完请求头（或请求体）的连接数上限，\n"
           "                          超出时断开其中最早的一个，默认 64\n"
           "  --qr-per-minute N       同一客户端地址每分钟最多打开的扫码登录页数，默认 10\n"
           "  --close-delay SEC       申请注销后多久删除账号数据（秒），期间登录即撤销，默认 604800\n"
           "  --demo-community        示例用户为新用户的第一条动态点赞、评论和回复\n"
           "  --tools-dir DIR         工具进程（抠图、歌单识别）所在目录，默认为源码中的 service/tools\n"
           "  --tool-memory BYTES     工具进程的内存上限（含模型），超过即结束该进程，默认 4294967296\n"
           "  --tool-log-max BYTES    tool-worker.log 超过此大小即转为 tool-worker.log.1，默认 4194304\n"
           "  --start-tools           启动时即在后台启动工具进程并加载模型，首次抠图或识别不必等待\n"
           "  --demo-space            新注册的账号获得一份示例云空间（图片、视频、字体和作品）\n"
           "  --clock-file FILE       测试用：时钟加上该文件中的秒数（文件可随时改写）\n";
}

bool ServiceConfig::parse(const std::vector<std::string>& args, std::string& message) {
    // Starts at 1 because args[0] is the program name. When an option is repeated, the later value
    // replaces the earlier one.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            message = usage();
            return false;
        }
        // Switches without a value must be matched before the next argument is taken as one.
        // Otherwise "--demo-space --port 0" would swallow "--port" as a value.
        if (a == "--demo-community") {
            demoCommunity = true;
            continue;
        }
        if (a == "--demo-space") {
            demoSpace = true;
            continue;
        }
        if (a == "--start-tools") {
            startTools = true;
            continue;
        }
        // No option name has been compared with the list yet, so an unknown word in last place
        // also ends here. That is why the message names both causes.
        if (i + 1 >= args.size()) {
            message = "参数 " + a + " 缺少取值或无法识别\n" + usage();
            return false;
        }
        // Takes the next argument whatever it looks like, so "--data --port" sets the folder to
        // "--port".
        const std::string& v = args[++i];
        int64_t n = 0;
        bool ok = true;
        if (a == "--data")
            dataDir = v;
        else if (a == "--tools-dir")
            toolsDir = v;
        else if (a == "--clock-file")
            clockFile = v;
        else if (a == "--host")
            host = v;
        else if (a == "--admin-phone")
            adminPhone = v;
        else if (a == "--latest-version")
            latestVersion = v;
        else if (a == "--port") {
            // The field is an int, so the number is parsed into n first and the range keeps the
            // cast exact. A rejected value leaves n at 0 and stores that, but ok then makes parse
            // return false.
            ok = toInt64(v, n, 0, 65535);
            port = int(n);
        } else if (a == "--token-lifetime")
            ok = toInt64(v, tokenLifetime, 1, int64_t(10) * 365 * 24 * 3600);
        else if (a == "--sms-interval")
            ok = toInt64(v, smsInterval, 0, 24 * 3600);
        else if (a == "--code-lifetime")
            ok = toInt64(v, codeLifetime, 1, 24 * 3600);
        else if (a == "--sign-lifetime")
            ok = toInt64(v, signLifetime, 1, 24 * 3600);
        else if (a == "--max-body")
            ok = toInt64(v, maxBodyBytes, 1024, int64_t(1) << 30);
        else if (a == "--max-upload")
            ok = toInt64(v, maxUploadBytes, 1024, int64_t(1) << 40);
        else if (a == "--asset-quota")
            ok = toInt64(v, assetQuotaBytes, 0, int64_t(1) << 50);
        else if (a == "--template-quota")
            ok = toInt64(v, templateQuotaCount, 0, 1'000'000);
        else if (a == "--tool-memory")
            ok = toInt64(v, toolMemoryBytes, int64_t(64) << 20, int64_t(1) << 40);
        else if (a == "--tool-log-max")
            ok = toInt64(v, toolLogMaxBytes, 4096, int64_t(1) << 40);
        else if (a == "--close-delay")
            ok = toInt64(v, closeDelay, 0, int64_t(365) * 24 * 3600);
        else if (a == "--share-day")
            ok = toInt64(v, shareDaySeconds, 1, 86400);
        else if (a == "--sms-daily-limit") {
            ok = toInt64(v, n, 1, 100000);
            smsDailyLimit = int(n);
        } else if (a == "--sms-per-minute") {
            ok = toInt64(v, n, 1, 100000);
            smsPerMinute = int(n);
        } else if (a == "--max-header-bytes")
            ok = toInt64(v, maxHeaderBytes, 1024, 1 << 20);
        else if (a == "--max-header-lines")
            ok = toInt64(v, maxHeaderLines, 8, 10000);
        else if (a == "--head-timeout")
            ok = toInt64(v, headSeconds, 1, 3600);
        else if (a == "--request-timeout")
            ok = toInt64(v, requestSeconds, 1, 3600);
        else if (a == "--max-gathered")
            ok = toInt64(v, gatheredBytes, 1 << 20, int64_t(1) << 40);
        else if (a == "--max-connections-per-address")
            ok = toInt64(v, connectionsPerAddress, 1, 100000);
        else if (a == "--qr-per-minute") {
            ok = toInt64(v, n, 1, 100000);
            qrPerMinute = int(n);
        } else if (a == "--threads") {
            ok = toInt64(v, n, 0, 4096);
            threads = int(n);
        } else {
            message = "无法识别的参数 " + a + "\n" + usage();
            return false;
        }
        // Text options leave ok true, so the empty test is their one check here: --host "" is
        // refused. An empty number has already failed in toInt64.
        if (!ok || v.empty()) {
            message = "参数 " + a + " 的取值无效: " + v + "\n" + usage();
            return false;
        }
    }
    return true;
}

} // namespace mivora::service
