// The reaction web service's answers over arbitrary bodies: event batches of
// the long poll, the login answer, "/info" and every command reply, each
// handed to its parser as a finished HTTP 200 reply.
//
// Sections: a control byte choosing the answer (0 event batch, 1 login, 2
// info, 3 getalarmreact, 4 getcustimg, 5 getcustinfo, 6 getcustshortinfo,
// 7 gettzinfo, 8 setalarmreact), the body, then the query the request was
// sent with and the Content-Type (both optional).

#include "core/app/networkaddr.h"
#include "fuzz/fuzzkit.h"
#include "grdweb/evtline.h"
#include "grdweb/tvrgrdweb.h"
#include "grdweb/tvrgrdweblink.h"
#include "grdweb/tvrgrdwebresponse_cmd.h"
#include "grdweb/tvrgrdwebresponse_cmd_getalarmreact.h"
#include "grdweb/tvrgrdwebresponse_cmd_getcustimg.h"
#include "grdweb/tvrgrdwebresponse_cmd_getcustinfo.h"
#include "grdweb/tvrgrdwebresponse_cmd_gettzinfo.h"
#include "grdweb/tvrgrdwebresponse_info.h"

#include <QNetworkReply>

#include <cstring>
#include <type_traits>

namespace {

// A finished reply that serves the given body.
class FuzzReply : public QNetworkReply
{
public:
    // Sets everything a parser may read off the reply before it reads: a URL built from the path
    // and query, a POST operation, status 200, the Content-Type as both a raw header and a typed
    // header, and the finished state. Opening it unbuffered sends every read straight to readData.
    FuzzReply(const QString& path, const QString& query, const QByteArray& body, const QByteArray& contentType)
        : body(body)
    {
        QUrl url(QStringLiteral("http://127.0.0.1:9/grdweb") + path);
        url.setQuery(query);
        setUrl(url);
        setOperation(QNetworkAccessManager::PostOperation);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        setRawHeader("Content-Type", contentType);
        setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(contentType));
        setFinished(true);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    // QNetworkReply declares abort pure virtual, and nothing is in flight here to stop.
    void abort() override {}
    bool isSequential() const override { return true; }
    // The unread rest of the body plus anything QIODevice itself still buffers. This reaches zero
    // once readData has consumed the body.
    qint64 bytesAvailable() const override { return body.size() - pos + QIODevice::bytesAvailable(); }

protected:
    // Copies up to max bytes from pos and advances it. Once the body is spent it returns -1, which
    // QIODevice takes as the end of data. For example, a 10-byte body read with max 4 yields 4, 4,
    // 2, then -1.
    qint64 readData(char* out, qint64 max) override
    {
        const qint64 n = qMin<qint64>(max, body.size() - pos);
        if (n <= 0)
            return -1;
        std::memcpy(out, body.constData() + pos, size_t(n));
        pos += int(n);
        return n;
    }

private:
    // Held by value, so the caller's array may go away while the reply is still being read.
    QByteArray body;
    // Index of the next unread byte; readData moves it forward but never past body.size().
    int pos = 0;
};

// Inherits the event line's constructors and makes loopResponse callable from outside, so a reply
// built here can be handed straight to it.
class OpenEvtLine : public Tvrgrdweb::Link::EvtLine
{
public:
    using EvtLine::EvtLine;
    using EvtLine::loopResponse;
};

// Does the same for each response class: it inherits the constructors and makes parse callable
// from outside.
template <typename T>
class Open : public T
{
public:
    using T::T;
    using T::parse;
};

// Builds one command response over a fresh reply at /client/cmd and parses it. Some response types
// take an extra boolean in their constructor. The if constexpr uses the two-argument form when
// Open<T> can be built that way and passes true otherwise, so one template serves all seven
// response types used below.
template <typename T>
void parseReply(Tvrgrdweb* owner, const QByteArray& body, const QString& query, const QByteArray& type)
{
    auto* reply = new FuzzReply(QStringLiteral("/client/cmd"), query, body, type);
    Open<T>* response;
    if constexpr (std::is_constructible_v<Open<T>, Tvrgrdweb*, QNetworkReply*>)
        response = new Open<T>(owner, reply);
    else
        response = new Open<T>(owner, reply, true);
    // The reply is deleted right after parsing, so the parse must finish its work on it within
    // this call.
    response->parse(reply);
    delete reply;
}

// These are built once in LLVMFuzzerInitialize and shared by every input. Each input clears the
// owner and resets the link's access fields before parsing.
Tvrgrdweb* owner = nullptr;
Tvrgrdweb::Link* link = nullptr;
OpenEvtLine* line = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzkit::init(argc, argv);
    owner = new Tvrgrdweb(nullptr, 1, QStringLiteral("fuzz"), velmor::utils::NetworkAddr(), QNetworkProxy::NoProxy,
                          velmor::utils::NetworkAddr());
    // The link is made by hand and stored in the owner before the event line is built on top of
    // it.
    link = new Tvrgrdweb::Link(owner);
    owner->link = link;
    line = new OpenEvtLine(link);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = fuzzkit::sections(data, size);
    if (parts.size() < 2)
        return 0;
    // An empty first section counts as kind 0. Otherwise the byte modulo 9 picks one of the nine
    // answers, so a byte of 9 acts like 0 and a byte of 10 like 1.
    const quint8 kind = parts.at(0).isEmpty() ? 0 : quint8(parts.at(0).at(0)) % 9;
    const QByteArray& body = parts.at(1);
    const QString query = parts.size() > 2 ? QString::fromUtf8(parts.at(2)) : QString();
    // Without a fourth section the reply claims UTF-8 JSON, which is what every seed except the
    // image one gets.
    const QByteArray type = parts.size() > 3 ? parts.at(3) : QByteArrayLiteral("application/json; charset=utf-8");

    owner->clear();
    // The access fields are changed only while the write lock is held.
    link->access.lockWrite();
    // The login answer (kind 1) is parsed with no view id and every other kind with one. primed is
    // reset so that no input inherits the previous one's state.
    link->access.viewid = kind == 1 ? QString() : QStringLiteral("fuzzview");
    link->access.primed = false;
    link->access.unlock();
    switch (kind) {
    case 0:
    case 1: {
        // Kind 0 is served on the link's event path and kind 1 on its login path; both go to the
        // same loopResponse.
        FuzzReply reply(kind == 0 ? link->pathEvt : link->pathAuth, query, body, type);
        line->loopResponse(&reply);
        break;
    }
    case 2: parseReply<TvrgrdwebResponse_info>(owner, body, query, type); break;
    case 3: parseReply<TvrgrdwebResponse_cmd_GetAlarmreact>(owner, body, query, type); break;
    case 4: parseReply<TvrgrdwebResponse_cmd_GetCustimg>(owner, body, query, type); break;
    case 5: parseReply<TvrgrdwebResponse_cmd_GetCustinfo>(owner, body, query, type); break;
    case 6: parseReply<TvrgrdwebResponse_cmd_GetCustShortInfo>(owner, body, query, type); break;
    case 7: parseReply<TvrgrdwebResponse_cmd_GetTzInfo>(owner, body, query, type); break;
    default: parseReply<TvrgrdwebResponse_cmd_SetAlarmreact>(owner, body, query, type); break;
    }
    // Delivers the queued signals and deferred deletes the parse posted, so they do not pile up
    // across inputs.
    fuzzkit::settle();
    return 0;
}
