// Accounts and login against the real service: SMS login, token checks, phone changes,
// profile, settings and invitations.
#include "service_process.h"
#include "test_kit.h"

#include <QDateTime>

using testkit::Json;
using testkit::Reply;
using testkit::ServiceProcess;

// Runs account and login requests against two live service processes and checks the reply codes,
// messages and stored results. Most tests talk to m_service, where codes can be requested back to
// back. The expiry tests use m_short, whose one-minute lifetimes are passed by moving its clock
// instead of waiting. Both processes live for the whole run and keep the accounts made so far, so
// each test uses phone numbers of its own and a new test needs unused ones. A typical path is to
// request a code, trade it for a token, then send that token with later calls.
class ServiceAuthTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    // Clock moves add up over the run. A test that needs a fresh code or token must get it after
    // the last move made by an earlier test.
    ServiceProcess
        m_short; // token and code lifetimes of a minute, passed with its clock; the usual SMS interval

    // Asks the service whose token this is, so tests can compare ids without assuming how they are
    // numbered. A record with no id gives 0.
    int64_t userId(const std::string& token) {
        return m_service.api("GET", "/v1/users/me", nullptr, token).data().value("id", int64_t(0));
    }

private Q_SLOTS:
    void initTestCase() {
        // With an interval of 0 a number can get several codes in a row, which the phone change
        // test needs: it asks for a code for a number that has just logged in. The admin number
        // must be the one used in adminPhoneGetsTheAdminRole.
        QVERIFY(m_service.start({"--admin-phone", "13900000009", "--sms-interval", "0"}));
        // No --sms-interval is passed here, because the throttling test needs the normal wait
        // between two codes.
        QVERIFY(m_short.start({"--token-lifetime", "60", "--code-lifetime", "60"}));
    }

    void smsLoginRegistersOnceAndGivesAFutureExp() {
        const std::string code = m_service.sendCode("13900000001", "login_or_register");
        // The wrong code made up in smsCodeRules relies on this length of four.
        QCOMPARE(int(code.size()), 4);
        Reply r =
            m_service.api("POST", "/v1/auth/phone/login", Json{{"phone", "13900000001"}, {"code", code}});
        QCOMPARE(r.code(), 0);
        // This is the first use of the number in the run, so the login also has to create the
        // account. If another test logged it in earlier, the flag would no longer be true.
        QCOMPARE(r.data()["register"].get<bool>(), true);
        const std::string token = r.data()["accessToken"];
        const Json payload = testkit::jwtPayload(token);
        // Stops here when the token's middle part does not decode to an object, before exp is
        // looked up in it.
        QVERIFY(payload.is_object());
        // The default lifetime must be more than six days, 518400 seconds. The bound is loose, so
        // a short delay between login and check does not matter.
        QVERIFY(payload["exp"].get<int64_t>() > QDateTime::currentSecsSinceEpoch() + 6 * 24 * 3600);

        const Reply me = m_service.api("GET", "/v1/users/me", nullptr, token);
        QCOMPARE(me.code(), 0);
        QCOMPARE(me.data()["phone"].get<std::string>(), std::string("13900000001"));
        QCOMPARE(me.data()["role"].get<std::string>(), std::string("user"));
        QVERIFY(!me.data()["inviteCode"].get<std::string>().empty());

        // A used code is gone.
        r = m_service.api("POST", "/v1/auth/phone/login", Json{{"phone", "13900000001"}, {"code", code}});
        // The same phone and code worked a moment ago, so the refusal can only come from the code
        // having been spent.
        QCOMPARE(r.code(), 400);
    }

    void smsCodeRules() {
        // Unknown action and malformed phone are refused before anything is sent.
        QCOMPARE(
            m_service.api("POST", "/v1/auth/phone/code", Json{{"phone", "13900000002"}, {"action", "steal"}})
                .code(),
            400);
        // Seven digits instead of the eleven used elsewhere. The action is valid this time, so the
        // phone alone causes the refusal.
        QCOMPARE(m_service
                     .api("POST", "/v1/auth/phone/code",
                          Json{{"phone", "1390000"}, {"action", "login_or_register"}})
                     .code(),
                 400);
        // Actions other than login need a login.
        QCOMPARE(m_service
                     .api("POST", "/v1/auth/phone/code",
                          Json{{"phone", "13900000002"}, {"action", "bind_new_phone"}})
                     .code(),
                 1);

        const std::string code = m_service.sendCode("13900000002", "login_or_register");
        QVERIFY(!code.empty());
        // The wrong code must never equal the real one, or the first try would log in. A real code
        // of 0000 gives 1111, and any other gives 0000.
        const std::string wrong = code == "0000" ? "1111" : "0000";
        // All five tries must still answer with the plain "wrong code" message, the fifth
        // included. The limit shows only on the next try.
        for (int i = 0; i < 5; ++i) {
            const Reply r = m_service.api("POST", "/v1/auth/phone/login",
                                          Json{{"phone", "13900000002"}, {"code", wrong}});
            QCOMPARE(r.message(), std::string("验证码错误"));
        }
        // After five wrong tries even the right code is refused.
        const Reply r =
            m_service.api("POST", "/v1/auth/phone/login", Json{{"phone", "13900000002"}, {"code", code}});
        QCOMPARE(r.code(), 400);
        // The message is checked as well as the code, since a spent or otherwise refused code also
        // gives 400. Only the text shows that the try limit was the reason.
        QCOMPARE(r.message(), std::string("验证码错误次数过多，请稍后重新获取"));
    }

    // The order matters: both repeat requests are made while the first code is fresh, and the
    // clock moves only afterwards. The login then sends the right code, so age is the only reason
    // left to refuse it.
    void smsCodeExpiresAndIsThrottled() {
        const std::string code = m_short.sendCode("13900000003", "login_or_register");
        // This request falls inside the waiting time too, yet it must answer 1 and not 429, so the
        // login check comes before the throttle.
        const Reply again = m_short.api("POST", "/v1/auth/phone/code",
                                        Json{{"phone", "13900000003"}, {"action", "verify_old_phone"}});
        QCOMPARE(again.code(), 1); // other actions need a login first
        const Reply throttled = m_short.api("POST", "/v1/auth/phone/code",
                                            Json{{"phone", "13900000003"}, {"action", "login_or_register"}});
        QCOMPARE(throttled.code(), 429);
        // A throttled request must still carry the usual reply envelope, not a bare HTTP error.
        QVERIFY(throttled.isEnvelope());
        // One second more than the 60 second code lifetime set in initTestCase.
        QVERIFY(m_short.advanceClock(61));
        const Reply r =
            m_short.api("POST", "/v1/auth/phone/login", Json{{"phone", "13900000003"}, {"code", code}});
        QCOMPARE(r.message(), std::string("验证码已过期，请重新获取"));
    }

    // Uses m_short so that one token can be tried intact, altered and finally too old. It logs in
    // after any earlier clock move, so the token starts with its full minute.
    void tokenExpiryAndTampering() {
        const std::string token = m_short.login("13900000004");
        QVERIFY(!token.empty());
        // Shows the untouched token works first. Without this, the refusals below could have some
        // other cause.
        QCOMPARE(m_short.api("GET", "/v1/users/me", nullptr, token).code(), 0);

        // Another user's id in the payload, signature kept: refused.
        const auto a = token.find('.'), b = token.rfind('.');
        // The two dots split the token into header, payload and signature. For "h.p.s" a is 1 and
        // b is 3.
        Json payload = testkit::jwtPayload(token);
        payload["uid"] = payload["uid"].get<int64_t>() + 1;
        // Keeps the header with its dot, puts in the changed payload, and keeps the last dot with
        // the old signature: "h." + new payload + ".s". JWT parts use the URL alphabet without
        // padding, so other encoding options could get the token refused for its form instead of
        // its signature.
        const std::string forged =
            token.substr(0, a + 1) +
            QByteArray::fromStdString(payload.dump())
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                .toStdString() +
            token.substr(b);
        // "alg": "none" with no signature: refused.
        const std::string none = QByteArray(R"({"alg":"none","typ":"JWT"})")
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                                     .toStdString() +
                                 token.substr(a, b - a) + ".";
        // The four cases are a changed payload, an unsigned token that ends in a dot ("n.p."), a
        // signature with one extra character, and text with no dots at all. They must all get the
        // same answer.
        for (const std::string& bad : {forged, none, token + "x", std::string("abc")}) {
            const Reply r = m_short.api("GET", "/v1/users/me", nullptr, bad);
            // The HTTP status and the code in the body are separate values, and a bad token sets
            // both.
            QCOMPARE(r.status, 401);
            QCOMPARE(r.code(), 1);
        }

        // Moves one second past the 60 second token lifetime. The token was accepted before, so
        // only its age has changed.
        QVERIFY(m_short.advanceClock(61));
        const Reply expired = m_short.api("GET", "/v1/users/me", nullptr, token);
        QCOMPARE(expired.code(), 1);
        QVERIFY(expired.isEnvelope());
    }

    // Follows the whole change: a code to the old number gives a one-time token, and that token
    // with a code for the new number moves the account. The failing attempts come in between on
    // purpose, to show that they do not use up what the later success needs.
    void phoneChangeNeedsOwnOldPhoneAndOneTimeToken() {
        const std::string alice = m_service.login("13900000011");
        const std::string bob = m_service.login("13900000012");
        // Only the caller's own number can be verified.
        QCOMPARE(m_service
                     .api("POST", "/v1/auth/phone/code",
                          Json{{"phone", "13900000012"}, {"action", "verify_old_phone"}}, alice)
                     .code(),
                 400);
        const std::string oldCode = m_service.sendCode("13900000011", "verify_old_phone", alice);
        QVERIFY(!oldCode.empty());
        Reply r = m_service.api("POST", "/v1/auth/phone/verify_old",
                                Json{{"phone", "13900000011"}, {"code", oldCode}}, alice);
        QCOMPARE(r.code(), 0);
        // This token stands for the verified old number. It is used in every bind_new call below,
        // so the order of those calls matters.
        const std::string oneTime = r.data()["token"];

        // A taken number gets a code like any other; the conflict shows only once the code is right.
        const std::string takenCode = m_service.sendCode("13900000012", "bind_new_phone", alice);
        QVERIFY(!takenCode.empty());
        r = m_service.api("POST", "/v1/auth/phone/bind_new",
                          Json{{"phone", "13900000012"}, {"code", takenCode}, {"token", oneTime}}, alice);
        // The conflict must not spend the one-time token, because alice's successful change below
        // still uses it.
        QCOMPARE(r.code(), 409);
        const std::string newCode = m_service.sendCode("13900000013", "bind_new_phone", alice);
        // The token belongs to alice: bob cannot spend it.
        r = m_service.api("POST", "/v1/auth/phone/bind_new",
                          Json{{"phone", "13900000013"}, {"code", newCode}, {"token", oneTime}}, bob);
        // Bob sends the right phone, code and token, so only the caller is wrong. His attempt must
        // leave the code and the token usable, as alice repeats the same request next and
        // succeeds.
        QCOMPARE(r.code(), 400);
        r = m_service.api("POST", "/v1/auth/phone/bind_new",
                          Json{{"phone", "13900000013"}, {"code", newCode}, {"token", oneTime}}, alice);
        QCOMPARE(r.code(), 0);
        QCOMPARE(r.data()["phone"].get<std::string>(), std::string("13900000013"));
        // Replaying the one-time token fails and changes nothing.
        r = m_service.api("POST", "/v1/auth/phone/bind_new",
                          Json{{"phone", "13900000014"}, {"code", newCode}, {"token", oneTime}}, alice);
        QCOMPARE(r.code(), 400);
        // Reads the account back instead of trusting the error code. It also shows that alice's
        // access token from before the change still finds her account.
        QCOMPARE(m_service.api("GET", "/v1/users/me", nullptr, alice).data()["phone"].get<std::string>(),
                 std::string("13900000013"));
    }

    void profileSettingsAndOtherUsers() {
        const std::string token = m_service.login("13900000021");
        const std::string other = m_service.login("13900000022");
        Reply r = m_service.api("PATCH", "/v1/users/me/nickname", Json{{"nickname", "小明"}}, token);
        QCOMPARE(r.code(), 0);
        QCOMPARE(r.data()["nickname"].get<std::string>(), std::string("小明"));
        // A name of nothing but spaces counts as empty.
        QCOMPARE(m_service.api("PATCH", "/v1/users/me/nickname", Json{{"nickname", "   "}}, token).code(),
                 400);
        // Twenty-one characters must be too long, so the longest allowed nickname is at most
        // twenty.
        QCOMPARE(
            m_service.api("PATCH", "/v1/users/me/nickname", Json{{"nickname", std::string(21, 'a')}}, token)
                .code(),
            400);
        // A number where text is expected must be refused, not turned into "5".
        QCOMPARE(m_service.api("PATCH", "/v1/users/me/signature", Json{{"signature", 5}}, token).code(), 400);
        // A picture is "" or an uploaded one of the caller's own area.
        QCOMPARE(m_service.api("PATCH", "/v1/users/me/avatar", Json{{"avatarUrl", "/users/abc/1.png"}}, token)
                     .code(),
                 400);
        // The empty string is the one value that needs no upload, and it clears the picture.
        r = m_service.api("PATCH", "/v1/users/me/avatar", Json{{"avatarUrl", ""}}, token);
        QCOMPARE(r.data()["avatarUrl"].get<std::string>(), std::string());

        // Read before any write, so this is the default of a new account. Settings are the strings
        // "true" and "false", not JSON booleans.
        QCOMPARE(m_service.api("GET", "/v1/user_settings", nullptr, token)
                     .data()["kMessageSwitch"]
                     .get<std::string>(),
                 std::string("true"));
        r = m_service.api("PATCH", "/v1/user_settings/kMessageSwitch", Json{{"value", "false"}}, token);
        // The whole reply is compared, so an extra field would fail too.
        QCOMPARE(r.data(), (Json{{"key", "kMessageSwitch"}, {"value", "false"}}));
        // A second read shows the change was stored and not just echoed in the PATCH reply.
        QCOMPARE(m_service.api("GET", "/v1/user_settings", nullptr, token)
                     .data()["kMessageSwitch"]
                     .get<std::string>(),
                 std::string("false"));
        QCOMPARE(m_service.api("PATCH", "/v1/user_settings/kMessageSwitch", Json{{"value", "maybe"}}, token)
                     .code(),
                 400);

        // Another user's record leaves out private fields.
        r = m_service.api("GET", "/v1/users/" + std::to_string(userId(token)), nullptr, other);
        // The nickname set earlier proves that the right record came back, so the null phone after
        // it does not come from an empty reply.
        QCOMPARE(r.data()["nickname"].get<std::string>(), std::string("小明"));
        QVERIFY(r.data()["phone"].is_null());
        QCOMPARE(m_service.api("GET", "/v1/users/99999", nullptr, other).code(), 404);
    }

    // Both refused codes are tried before the valid one. That shows they leave the invitee free to
    // accept an invitation afterwards.
    void invitationCodes() {
        const std::string inviter = m_service.login("13900000031");
        const std::string invitee = m_service.login("13900000032");
        const std::string code = m_service.api("GET", "/v1/users/me", nullptr, inviter).data()["inviteCode"];
        // An account cannot use its own invitation code.
        QCOMPARE(m_service.api("POST", "/v1/invites", Json{{"inviteCode", code}}, inviter).code(), 400);
        QCOMPARE(m_service.api("POST", "/v1/invites", Json{{"inviteCode", "NOPE1234"}}, invitee).code(), 400);
        Reply r = m_service.api("POST", "/v1/invites", Json{{"inviteCode", code}}, invitee);
        QCOMPARE(r.code(), 0);
        QCOMPARE(r.data()["inviterUser"]["id"].get<int64_t>(), userId(inviter));
        QCOMPARE(r.data()["inviteeId"].get<int64_t>(), userId(invitee));
        // An account has one inviter for good, so even the same code again is a conflict and not a
        // silent success.
        QCOMPARE(m_service.api("POST", "/v1/invites", Json{{"inviteCode", code}}, invitee).code(), 409);
        // Four attempts were made with three refusals, and only the accepted one may count.
        QCOMPARE(m_service.api("GET", "/v1/invites/invite_count", nullptr, inviter)
                     .data()["inviteCount"]
                     .get<int>(),
                 1);
        QCOMPARE(m_service.api("GET", "/v1/invites/inviter", nullptr, invitee)
                     .data()["inviterUser"]["id"]
                     .get<int64_t>(),
                 userId(inviter));
        // An account that was never invited gets a null inviter in a normal reply.
        QVERIFY(
            m_service.api("GET", "/v1/invites/inviter", nullptr, inviter).data()["inviterUser"].is_null());
    }

    // The role comes from the --admin-phone option given at start; the login itself is like any
    // other.
    void adminPhoneGetsTheAdminRole() {
        const std::string token = m_service.login("13900000009");
        QCOMPARE(m_service.api("GET", "/v1/users/me", nullptr, token).data()["role"].get<std::string>(),
                 std::string("admin"));
    }

    void feedbackTakesTheCallerFromTheToken() {
        QCOMPARE(m_service.api("POST", "/v1/feedback", Json{{"type", 5}, {"content", "x"}, {"contact", "1"}})
                     .code(),
                 1);
        const std::string token = m_service.login("13900000041");
        // The contact text names a user id. It is accepted as ordinary text, while the token says
        // who is calling.
        QCOMPARE(m_service
                     .api("POST", "/v1/feedback",
                          Json{{"type", 5}, {"content", "很好用"}, {"contact", "userId:1"}}, token)
                     .code(),
                 0);
        QCOMPARE(m_service.api("POST", "/v1/feedback", Json{{"type", "5"}, {"content", "x"}}, token).code(),
                 400);
        QCOMPARE(m_service.api("POST", "/v1/feedback", Json{{"type", 5}, {"content", ""}}, token).code(),
                 400);
    }

    void versionCheckComparesVersions() {
        // Needs a release for this platform and channel that is newer than 0.0.1. The pair of
        // checks brackets it: 0.0.1 is below and 99.0.0 above, so normal releases do not break the
        // test.
        Reply r = m_service.request(
            "GET", "/api/v1/versions/check?platform=windows&channel=official_website&versionNumber=0.0.1");
        QCOMPARE(r.data()["isUpdate"].get<bool>(), true);
        r = m_service.request(
            "GET", "/api/v1/versions/check?platform=windows&channel=official_website&versionNumber=99.0.0");
        QCOMPARE(r.data()["isUpdate"].get<bool>(), false);
        // With no channel and a bare versionNumber key the check answers 400 and does not guess a
        // result.
        QCOMPARE(m_service.request("GET", "/api/v1/versions/check?platform=windows&versionNumber").code(),
                 400);
    }
};

// The .moc include below has to stay. The class is declared in a .cpp file, and Qt Test finds the
// private slots through the meta-object code that include brings in.
MIVORA_TEST(ServiceAuthTest)
#include "tst_service_auth.moc"
