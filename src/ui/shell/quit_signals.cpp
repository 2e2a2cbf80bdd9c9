#include "ui/shell/quit_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace bunkhold::ui {

namespace {

constexpr int HANDLED[] = {SIGTERM, SIGHUP, SIGINT};

// [0] is written by the handler, [1] read on the event loop.
int pair_fds[2] = {-1, -1};

extern "C" void on_quit_signal(int signal_number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal_number);
    // Non-blocking: should the pair ever fill, a signal already waiting there does the same work.
    [[maybe_unused]] ssize_t n = ::write(pair_fds[0], &byte, 1);
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair_fds) != 0)
        throw std::runtime_error("socketpair failed");
    notifier_ = new QSocketNotifier(pair_fds[1], QSocketNotifier::Read, this);
    // Start-up may run event loops of its own (a message box) before anyone listens.
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::on_readable);

    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : HANDLED) ::sigaction(s, &action, nullptr);
}

QuitSignals::~QuitSignals() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : HANDLED) ::sigaction(s, &action, nullptr);
    ::close(pair_fds[0]);
    ::close(pair_fds[1]);
    pair_fds[0] = pair_fds[1] = -1;
}

void QuitSignals::listen() {
    notifier_->setEnabled(true);
}

void QuitSignals::on_readable() {
    unsigned char byte = 0;
    while (::read(pair_fds[1], &byte, 1) == 1) emit received(byte);
}

QString QuitSignals::name_of(int signal_number) {
    switch (signal_number) {
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        default:
            return QString("signal %1").arg(signal_number);
    }
}

}  // namespace bunkhold::ui
