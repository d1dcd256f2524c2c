#include "shell/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace velmora {

namespace {

// Requests are one line: "open " or "play " and the path, or "show". The answer is "ok".
constexpr char kOpen[] = "open ";
constexpr char kPlay[] = "play ";
static_assert(sizeof kOpen == sizeof kPlay);
constexpr char kShow[] = "show";
constexpr char kAnswer[] = "ok\n";

}  // namespace

QString InstanceSocketName() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return QDir(dir).filePath(QString("velmora-%1.socket").arg(getuid()));
}

HandOver HandOverToRunning(const QString& socketName, const QString& file, bool play,
                           int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(timeoutMs)) return HandOver::NoneRunning;
    QByteArray request =
        file.isEmpty() ? QByteArray(kShow) : (play ? kPlay : kOpen) + file.toUtf8();
    request.replace('\n', ' ');  // the request is one line; no path of ours holds a newline
    request += '\n';
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs)) return HandOver::NoAnswer;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs)) return HandOver::NoAnswer;
        answer += socket.readAll();
    }
    return answer.startsWith(kAnswer) ? HandOver::Delivered : HandOver::NoAnswer;
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

InstanceServer::~InstanceServer() {
    server_->close();
}

bool InstanceServer::Listen(const QString& socketName) {
    // Listening with owner-only access replaces whatever socket file is there, so first make
    // sure nobody answers on it: a socket nobody answers on was left by a program that died.
    QLocalSocket probe;
    probe.connectToServer(socketName);
    if (probe.waitForConnected(500)) return false;
    QLocalServer::removeServer(socketName);
    return server_->listen(socketName);
}

void InstanceServer::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        if (socket->bytesAvailable() > 0) Read(socket);
    }
}

void InstanceServer::Read(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestHandOver) socket->abort();
        return;
    }
    QByteArray line = socket->readLine(kLongestHandOver + 2);
    socket->readAll();  // one request per connection
    if (line.endsWith('\n')) line.chop(1);
    const bool show = line == kShow;
    const bool play = line.startsWith(kPlay);
    const bool open = (line.startsWith(kOpen) || play) && line.size() > int(sizeof(kOpen) - 1);
    if (!show && !open) {
        socket->abort();
        return;
    }
    // Answer first: opening the song may show boxes that wait for the user.
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    if (show)
        emit ShowRequested();
    else
        emit OpenRequested(QString::fromUtf8(line.mid(sizeof(kOpen) - 1)), play);
}

}  // namespace velmora
