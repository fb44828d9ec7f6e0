#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace zavira::desktop {

// Lets one copy of the program run per user and program folder. The first copy listens on a
// local socket; a later copy tells it to come forward and ends without creating anything.
//
//   SingleInstance instance(SingleInstance::keyFor(programFolder()));
//   if (!instance.claim()) return 0;   // the running copy has been told
//   connect(&instance, &SingleInstance::activationRequested, ...);  // bring the window forward
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket name of a program folder, for this user.
    static QString keyFor(const QString& programFolder);

    // True when this is the only copy: it listens from now on. False when another copy runs:
    // it has been asked to come forward.
    bool claim();
    bool isPrimary() const { return server_ != nullptr; }

signals:
    // Another copy was started and asks this one to come forward.
    void activationRequested();

private:
    bool tellRunningCopy();
    void acceptConnections();

    QString key_;
    QLocalServer* server_ = nullptr;
};

}  // namespace zavira::desktop
