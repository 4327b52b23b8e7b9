#include "capture/SecretShapes.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// Each rule takes its own form and nothing near it: ordinary words, commit
// hashes, UUIDs, numbers failing the check digit and base64 that is no token
// are kept, and so is every text the project's tests and gallery copy.
class SecretShapesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachRuleAndItsNearMisses_data();
    void eachRuleAndItsNearMisses();
    void noRuleFiresOnTheProjectsOwnCopies();
};

void SecretShapesTest::eachRuleAndItsNearMisses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rule"); // empty: kept
    const QString key = u"MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7\nq8Zm0w==\n"_s;
    const auto row = [](const char* name, const QString& text, const QString& rule) {
        QTest::newRow(name) << text << rule;
    };
    row("private key", u"-----BEGIN PRIVATE KEY-----\n"_s + key + u"-----END PRIVATE KEY-----"_s,
        u"private key"_s);
    row("OpenSSH key in white space",
        u"\n  -----BEGIN OPENSSH PRIVATE KEY-----\n"_s + key +
            u"-----END OPENSSH PRIVATE KEY-----\n"_s,
        u"private key"_s);
    row("public key", u"-----BEGIN PUBLIC KEY-----\n"_s + key + u"-----END PUBLIC KEY-----"_s, {});
    row("key inside a message",
        u"Here it is:\n-----BEGIN PRIVATE KEY-----\n"_s + key + u"-----END PRIVATE KEY-----"_s, {});
    row("AWS access key", u"AKIAIOSFODNN7EXAMPLE"_s, u"cloud access key"_s);
    row("Google API key", u"AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY"_s, u"cloud access key"_s);
    row("AKIA word", u"AKIA is a prefix"_s, {});
    row("GitHub token", u"ghp_"_s + QString(36, u'Z'), u"source-hosting token"_s);
    row("GitHub fine-grained", u"github_pat_11ABCDEFG0123456789_abcdefghijklmnopqrstuvwxyz"_s,
        u"source-hosting token"_s);
    row("GitLab token", u"glpat-xxxxxxxxxxxxxxxxxxxx"_s, u"source-hosting token"_s);
    row("short ghp_", u"ghp_short"_s, {});
    row("Slack token", u"xoxb-123456789012-1234567890123-AbCdEfGhIjKl"_s, u"chat-bot token"_s);
    row("Telegram bot", u"123456789:AAHdqTcvCH1vGWJxfSeofSAs0K5PALDsaw_"_s, u"chat-bot token"_s);
    row("a time", u"12:30"_s, {});
    row("Stripe key", u"sk_live_4eC39HqLyjWDarjtT1zdp7dc"_s, u"payment-service key"_s);
    row("Stripe test key", u"sk_test_4eC39HqLyjWDarjtT1zdp7dc"_s, {});
    row("JSON web token",
        u"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0."
        "SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c"_s,
        u"JSON web token"_s);
    row("three base64 parts, no header",
        u"eyJub3RoaW5nIjoiaGVyZSJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.SflKxwRJSMeKKF2QT4fw"_s, {});
    row("card number", u"4111 1111 1111 1111"_s, u"payment card number"_s);
    row("card with dashes", u"5555-5555-5555-4444"_s, u"payment card number"_s);
    row("card failing Luhn", u"4111 1111 1111 1112"_s, {});
    row("long number of no issuer", u"9111111111111111"_s, {});
    row("phone number", u"+49 30 1234567"_s, {});
    row("commit hash", u"aa84a79f3c2b1d0e9f8a7b6c5d4e3f2a1b0c9d8e"_s, {});
    row("UUID", u"123e4567-e89b-12d3-a456-426614174000"_s, {});
    row("ordinary word", u"password"_s, {});
    row("sentence", u"Meet me at 4111 Main Street"_s, {});
}

void SecretShapesTest::eachRuleAndItsNearMisses() {
    QFETCH(QString, text);
    QFETCH(QString, rule);
    QCOMPARE(SecretShapes::matchedRule(text).value_or(QString()), rule);
}

// Every string the tests and the gallery put on a clipboard or in a
// history, read from their sources.
void SecretShapesTest::noRuleFiresOnTheProjectsOwnCopies() {
    const QString root = qEnvironmentVariable("VELLOQ_SOURCE_DIR");
    QVERIFY2(!root.isEmpty(), "VELLOQ_SOURCE_DIR names the source folder");
    static const QRegularExpression literal(uR"re(u"((?:[^"\\]|\\.){4,})"_s)re"_s);
    int seen = 0;
    for (const QString& folder : {u"/tests"_s, u"/tools"_s}) {
        QDirIterator files(root + folder, {u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.endsWith(u"SecretShapesTest.cpp"_s) || path.endsWith(u"AppServicesTest.cpp"_s))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            for (const auto& match : literal.globalMatch(source)) {
                const QString text = match.captured(1).replace(u"\\n"_s, u"\n"_s);
                QVERIFY2(!SecretShapes::matchedRule(text), qPrintable(path + u": "_s + text));
                ++seen;
            }
        }
    }
    QVERIFY2(seen > 500, qPrintable(QString::number(seen)));
}

QTEST_GUILESS_MAIN(SecretShapesTest)
#include "SecretShapesTest.moc"
