#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace bunkhold::ui {

// Turns the signals by which the system asks a program to end (SIGTERM at shut-down or log-out, SIGHUP when
// its terminal goes, SIGINT for Control-C) into a Qt signal on the event loop, where the program can end as
// it does on its own. The handler only writes the signal's number into a socket pair, the one thing a
// signal handler may safely do; a socket notifier reads it on the event loop.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object per program. A signal that comes before listen() is kept.
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // Starts reporting signals, the kept ones first; called once a receiver is connected.
    void listen();

    // The signal's own name ("SIGTERM").
    static QString name_of(int signal_number);

signals:
    void received(int signal_number);

private:
    void on_readable();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace bunkhold::ui
