#pragma once
// One running program per user. The running program listens on a local socket that only its
// user may reach; a second start hands its file to it (which opens it) and ends without a window.
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace velmora {

// The socket of this user's running program.
QString InstanceSocketName();

enum class HandOver {
    NoneRunning,  // nobody listens: this start becomes the running program
    Delivered,    // the running program took the request
    NoAnswer,     // something listens but did not confirm in time
};

// Asks the running program to open file (an absolute path; empty just brings it forward), and
// with play to play it once it is loaded, as -p asks of a first start.
HandOver HandOverToRunning(const QString& socketName, const QString& file, bool play = false,
                           int timeoutMs = 3000);

class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;
    // Starts listening; a socket left behind by a program that died is replaced. False when
    // another program listens already or the socket cannot be made. Start-up holds a lock file
    // around the hand-over and this, so two programs starting at once cannot both listen.
    bool Listen(const QString& socketName);

signals:
    void OpenRequested(const QString& file, bool play);
    void ShowRequested();

private:
    void Accept();
    void Read(QLocalSocket* socket);
    QLocalServer* server_;
};

// The longest request accepted; anything longer is refused.
inline constexpr int kLongestHandOver = 64 * 1024;

}  // namespace velmora
