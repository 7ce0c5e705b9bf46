/*
 * Runs the service binary as a child process on a temporary data folder and talks to it over
 * loopback HTTP. start() fills the folder from a copy seeded once per test process, launches on
 * port 0 and reads the real port from the service's output; the request methods need that port.
 * log() gathers the output in m_log, where waitForLog finds the port and sendCode the login code.
 * The folder and its clock file outlast stop() and kill(), so a further start() goes on with the
 * same data.
 */
#include "service_process.h"

#include "raw_socket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <cstdlib>
#include <unistd.h>

namespace testkit {

namespace {

// Seeding a data folder takes seconds (images, fonts, templates); the service is started once on a
// folder of its own per test process and every start in a new folder gets a copy of that folder.
// The copy leaves out the signing secret, so each service makes its own as on a fresh folder.
bool copySeeded(const QString& from, const QString& to) {
    // The execute right is for the folders: without it the owner couldn't open anything inside
    // them.
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QDir().mkpath(to) || !QFile::setPermissions(to, owner))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(from).relativeFilePath(path);
        const QString target = to + "/" + rel;
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            if (!QDir().mkpath(target) || !QFile::setPermissions(target, owner))
                return false;
        } else if (rel != QLatin1String("secret.key") && !rel.endsWith(QLatin1String("-shm"))) {
            // Stored objects are named by their content and only ever replaced by a rename, never
            // written in place, so the copies may share them: a link instead of 40 MB copied per start.
            const bool shared =
                rel.startsWith(QLatin1String("objects/")) &&
                ::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0;
            // A link fails across file systems, for one, and the file is then copied. QFile::copy
            // won't overwrite, so the target folder has to be fresh.
            if (!shared && !QFile::copy(path, target))
                return false;
        }
    }
    return true;
}

// The folder seeded once for this process; empty when seeding failed (starts then seed anew).
QString seededTemplate() {
    // Both statics are set up once, dir first because the lambda uses it, and dir is removed when
    // the process exits. A failure is remembered too: later calls get the same empty string
    // without another try.
    static QTemporaryDir dir;
    static const QString seeded = [] {
        if (!dir.isValid())
            return QString();
        const QString data = dir.path() + "/data";
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(MIVORA_SERVICE_BIN), {"--data", data, "--port", "0", "--host", "127.0.0.1"});
        if (!p.waitForStarted(5000))
            return QString();
        QByteArray out;
        QDeadlineTimer deadline(120000);
        // The marker is looked for in all the output so far, as one read may end in the middle of
        // it. The short wait inside lets an exit or the deadline be noticed.
        while (!out.contains("已启动") && p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            p.waitForReadyRead(100);
            out += p.readAll();
        }
        const bool started = out.contains("已启动");
        // The service has to be gone before its folder is copied, or files could change during the
        // copy.
        p.terminate();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(2000);
        }
        return started ? data : QString();
    }();
    return seeded;
}

// Beside the data folder: the seeded copy leaves it out and a restart keeps the offset.
QString clockPath(const QTemporaryDir& dir) {
    return dir.path() + "/clock";
}

} // namespace

std::string Reply::header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

// Client errors count as well: a 404 with the four keys and a message passes, a 500 doesn't, nor
// does a status of 0.
bool Reply::isEnvelope() const {
    return status > 0 && status < 500 && body.is_object() && body.contains("code") &&
           body.contains("message") && body.contains("data") && body.contains("errors") && !message().empty();
}

ServiceProcess::~ServiceProcess() {
    stop();
}

// The folder is made and filled on the first call only; a restart finds m_dir set and keeps the
// data. With no seeded folder the service seeds its own, which the long wait below allows for.
bool ServiceProcess::start(const QStringList& extraArgs) {
    if (!m_dir) {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return false;
        const QString seeded = seededTemplate();
        if (!seeded.isEmpty() && !copySeeded(seeded, m_dir->path() + "/data"))
            return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Otherwise the port line of an earlier run could be matched and m_port would be the old one.
    m_log.clear();
    QStringList args = {"--data", m_dir->path() + "/data", "--port", "0", "--host", "127.0.0.1"};
    args << "--threads"
         << "16"
         << "--clock-file" << clockPath(*m_dir);
    args += extraArgs;
    m_process->start(QStringLiteral(MIVORA_SERVICE_BIN), args);
    if (!m_process->waitForStarted(5000))
        return false;
    // A data folder that is not a copy is seeded before the service listens; give a loaded machine
    // time for it.
    const QString port = waitForLog(QRegularExpression(R"(已启动: http://127\.0\.0\.1:(\d+))"), 60000);
    m_port = port.toInt();
    return m_port > 0;
}

// Asks the service to end and kills it only after 5 seconds. Does nothing when it isn't running,
// so the destructor may call it again.
void ServiceProcess::stop() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
}

// The file holds the total offset, not the step: 60 and then 30 leaves 90. QSaveFile swaps the new
// file in on commit, so the service doesn't read a half-written number. Before the first start
// there is no folder, and the answer is false.
bool ServiceProcess::advanceClock(int64_t seconds) {
    if (!m_dir)
        return false;
    QSaveFile file(clockPath(*m_dir));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    m_clockOffset += seconds;
    file.write(QByteArray::number(qint64(m_clockOffset)));
    return file.commit();
}

void ServiceProcess::kill() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QString ServiceProcess::log() {
    if (m_process)
        m_log += QString::fromUtf8(m_process->readAll());
    return m_log;
}

// Returns the first capture group of the last match at or after from, a position in m_log, so re
// needs a group. The text is searched before the deadline is checked, so even a timeout of 0 gets
// one look. Empty means no match before the time ran out or the service ended.
QString ServiceProcess::waitForLog(const QRegularExpression& re, int timeoutMs, qsizetype from) {
    QDeadlineTimer deadline(timeoutMs);
    // Lines written before the last answer may still sit in the pipe.
    if (m_process)
        m_process->waitForReadyRead(20);
    for (;;) {
        QString found;
        auto it = re.globalMatch(log(), from);
        while (it.hasNext())
            found = it.next().captured(1);
        if (!found.isEmpty() || deadline.hasExpired())
            return found;
        if (m_process->state() == QProcess::NotRunning)
            return found;
        m_process->waitForReadyRead(50);
    }
}

// A method outside the five named ones goes out as OPTIONS. GET and OPTIONS drop the body. Without
// an answer the Reply keeps its default values.
Reply ServiceProcess::request(const std::string& method, const std::string& path, const std::string& body,
                              const std::string& token, httplib::Headers headers) {
    httplib::Client client("127.0.0.1", m_port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    const char* type = "application/json";
    httplib::Result r = method == "GET"      ? client.Get(path.c_str(), headers)
                        : method == "POST"   ? client.Post(path.c_str(), headers, body, type)
                        : method == "PATCH"  ? client.Patch(path.c_str(), headers, body, type)
                        : method == "PUT"    ? client.Put(path.c_str(), headers, body, type)
                        : method == "DELETE" ? client.Delete(path.c_str(), headers, body, type)
                                             : client.Options(path.c_str(), headers);
    Reply reply;
    if (!r)
        return reply;
    reply.status = r->status;
    reply.raw = r->body;
    reply.headers = r->headers;
    // With exceptions turned off, a body that isn't JSON gives a discarded value instead of a
    // throw; raw still has the text.
    reply.body = Json::parse(r->body, nullptr, false);
    return reply;
}

Reply ServiceProcess::api(const std::string& method, const std::string& path, const Json& body,
                          const std::string& token) {
    return request(method, "/api" + path, body.is_null() ? std::string() : body.dump(), token);
}

Reply ServiceProcess::apiFrom(const char* sourceAddress, const std::string& method, const std::string& path,
                              const Json& body, const std::string& token) {
    return requestFrom(sourceAddress, method, "/api" + path, body.is_null() ? std::string() : body.dump(),
                       token);
}

// Writes the HTTP request by hand on a socket opened from sourceAddress. Only status, raw and body
// are filled, so header() finds nothing in this Reply.
Reply ServiceProcess::requestFrom(const char* sourceAddress, const std::string& method,
                                  const std::string& path, const std::string& content,
                                  const std::string& token) {
    Reply reply;
    const int fd = connectFrom(m_port, sourceAddress);
    if (fd < 0)
        return reply;
    std::string head = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!token.empty())
        head += "Authorization: Bearer " + token + "\r\n";
    if (method != "GET")
        head +=
            "Content-Type: application/json\r\nContent-Length: " + std::to_string(content.size()) + "\r\n";
    const std::string answer = sendAll(fd, head + "\r\n" + content) ? answerOn(fd, 10000) : std::string();
    ::close(fd);
    const auto split = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || split == std::string::npos)
        return reply;
    // Skips the 9 characters of "HTTP/1.1 "; atoi then stops at the space, so "HTTP/1.1 200 OK"
    // gives 200.
    reply.status = std::atoi(answer.c_str() + 9);
    reply.raw = answer.substr(split + 4);
    reply.body = Json::parse(reply.raw, nullptr, false);
    return reply;
}

std::string ServiceProcess::sendCode(const std::string& phone, const std::string& action,
                                     const std::string& token) {
    // Only a line written after this request counts: an earlier code for the same phone may be
    // in the log already, and its own line may still sit in the pipe when the answer comes.
    const qsizetype before = log().size();
    const Reply r = api("POST", "/v1/auth/phone/code", Json{{"phone", phone}, {"action", action}}, token);
    if (r.code() != 0)
        return {};
    const QString pattern = QString("发送至 %1 \\(%2\\) 验证码: (\\d{4})")
                                .arg(QString::fromStdString(phone), QString::fromStdString(action));
    return waitForLog(QRegularExpression(pattern), 3000, before).toStdString();
}

// When no code was found the login is still sent with an empty one, and an answer with a code
// other than 0 gives an empty token.
std::string ServiceProcess::login(const std::string& phone) {
    const std::string code = sendCode(phone, "login_or_register");
    const Reply r = api("POST", "/v1/auth/phone/login", Json{{"phone", phone}, {"code", code}});
    return r.code() == 0 ? r.data().value("accessToken", std::string()) : std::string();
}

// Takes the part between the first two dots: in "aaa.bbb.ccc" they are at 3 and 7, which leaves
// "bbb". The signature isn't checked. Fewer than two dots give null, and a part that isn't JSON a
// discarded value.
Json jwtPayload(const std::string& token) {
    const auto a = token.find('.');
    const auto b = token.find('.', a + 1);
    if (a == std::string::npos || b == std::string::npos)
        return nullptr;
    const QByteArray part = QByteArray::fromStdString(token.substr(a + 1, b - a - 1));
    const QByteArray decoded = QByteArray::fromBase64(part, QByteArray::Base64UrlEncoding);
    return Json::parse(decoded.toStdString(), nullptr, false);
}

// Sends a real extract request and looks only for code 503; a refusal of the content "x" with
// another code still counts as having a worker.
bool hasToolWorker(ServiceProcess& service, const std::string& token) {
    return service
               .api("POST", "/v1/tools/extract", Json{{"resource", "extract_video"}, {"content", "x"}}, token)
               .code() != 503;
}

} // namespace testkit
