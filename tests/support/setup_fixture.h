#pragma once

#include "json_literal.h"
#include "scripted_session.h"
#include "window_driver.h"

#include <QTest>
#include <chrono>

namespace nelvo::test {

// The unpaired terminal's root in a window of the given size, against a scripted server that
// refuses every code.
struct SetupFixture : ScriptedSession, WindowDriver {
    explicit SetupFixture(QSize size = {1366, 768}) {
        server.setDefaultReply(ScriptedReply::json(422, j("{'message':'Kurulum kodu geçersiz.'}")));
        startSession({std::chrono::hours(1), ApiTimeouts{}, {}});
        if (!showRoot(view, size))
            qFatal("no window");
        QTRY_VERIFY(find("setupCode"));
        QTRY_VERIFY(find("setupCode")->hasActiveFocus());
    }

    QString code() { return text("setupCode"); }
    QList<QByteArray> codesSent() const {
        QList<QByteArray> codes;
        for (const RecordedRequest& r : server.requests())
            codes.append(QByteArray::fromStdString(
                Json::parse(r.body.toStdString())["code"].get<std::string>()));
        return codes;
    }
};

} // namespace nelvo::test
