#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a session that ends, Ctrl+C in a terminal) as a request to
// close the program the usual way, so that what closing saves is saved. The signals are
// caught from construction on (after the application object's); the request arrives through the
// event loop. A second signal ends every event loop (a window that waits on a question would
// otherwise never close).
class QuitSignals final : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

signals:
    void QuitRequested();

private:
    void Received();

    QSocketNotifier* notifier_ = nullptr;
    int requests_ = 0;
};
